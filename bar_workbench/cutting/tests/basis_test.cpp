// The relaxation's sparse basis against the dense matrix it stands for:
// after replaced columns and after factoring again, B⁻¹w solves B x = w
// and wᵀB⁻¹ solves yᵀB = wᵀ.
#include "basis.h"
#include "rng.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

using namespace cutting::engine;

namespace {

using Columns = std::vector<SparseBasis::Entries>;

// The largest of |B x - w| (or |Bᵀx - w|) over the rows.
double residual(const Columns& b, const std::vector<double>& x, const std::vector<double>& w, bool transposed) {
    std::vector<double> r = w;
    for (std::size_t c = 0; c < b.size(); ++c)
        for (const auto& [row, t] : b[c]) {
            if (transposed) r[c] -= static_cast<double>(t) * x[static_cast<std::size_t>(row)];
            else r[static_cast<std::size_t>(row)] -= static_cast<double>(t) * x[c];
        }
    double worst = 0;
    for (double v : r) worst = std::max(worst, std::abs(v));
    return worst;
}

void expect_solves(const SparseBasis& lu, const Columns& b, Rng& g) {
    std::vector<double> w(b.size());
    for (double& v : w) v = static_cast<double>(g.in(-50, 50)) / 10;
    std::vector<double> x = w, y = w;
    lu.ftran(x);
    lu.btran(y);
    EXPECT_LT(residual(b, x, w, false), 1e-8);
    EXPECT_LT(residual(b, y, w, true), 1e-8);
}

}  // namespace

// Random patterns of two to five lengths enter, each where its pivot is
// largest; every so often the factors are made again (and the positions
// change with them). Sizes from a few rows to many.
TEST(SparseBasis, SolvesWithTheBasisItStandsFor) {
    Rng g{0x510e527fade682d1ull};
    for (const int m : {3, 12, 60, 400}) {
        SCOPED_TRACE("rows " + std::to_string(m));
        const auto rows = static_cast<std::size_t>(m);
        std::vector<long long> spare(rows);
        std::vector<double> diag(rows);
        Columns b(rows);
        for (std::size_t r = 0; r < rows; ++r) {
            spare[r] = g.in(1, 4);
            diag[r] = static_cast<double>(spare[r]);
            b[r] = {{static_cast<int>(r), spare[r]}};
        }
        SparseBasis lu;
        lu.reset(diag);
        expect_solves(lu, b, g);
        for (int step = 1; step <= 3 * m; ++step) {
            std::map<int, long long> entries;
            const long long lengths = std::min<long long>(m, g.in(2, 5));
            while (static_cast<long long>(entries.size()) < lengths) entries[static_cast<int>(g.in(0, m - 1))] = g.in(1, 3);
            const SparseBasis::Entries a(entries.begin(), entries.end());
            std::vector<double> u(rows, 0.0);
            for (const auto& [r, t] : a) u[static_cast<std::size_t>(r)] = static_cast<double>(t);
            lu.ftran(u);
            std::size_t leave = 0;
            for (std::size_t r = 1; r < rows; ++r)
                if (std::abs(u[r]) > std::abs(u[leave])) leave = r;
            if (std::abs(u[leave]) < 1e-6) continue;
            lu.replace(leave, u);
            b[leave] = a;
            if (step % 7 == 0) expect_solves(lu, b, g);
            if (step % 25 == 0) {
                long long work = 0;
                EXPECT_TRUE(lu.factor(b, spare, work));
                expect_solves(lu, b, g);
            }
        }
    }
}

// A pattern that the others already make is left out when factoring, and
// its place goes to the row's own pattern: still a basis that solves.
TEST(SparseBasis, ADependentPatternGivesWayToTheRowsOwn) {
    Rng g{0x9b05688c2b3e6c1full};
    const std::vector<long long> spare{2, 3, 1, 4};
    Columns b{{{0, 1}, {1, 1}}, {{1, 1}, {2, 1}}, {{0, 1}, {2, 1}, {1, 2}}, {{3, 2}}};  // the third is the sum of the first two
    SparseBasis lu;
    long long work = 0;
    EXPECT_FALSE(lu.factor(b, spare, work));
    ASSERT_EQ(b.size(), 4u);
    int own = 0;
    for (std::size_t q = 0; q < b.size(); ++q) own += b[q].size() == 1 && b[q][0].first == static_cast<int>(q);
    EXPECT_EQ(own, 2);  // row 3's own and the one given the dependent pattern's place
    expect_solves(lu, b, g);
}
