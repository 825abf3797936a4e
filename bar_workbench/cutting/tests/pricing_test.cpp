// The knapsack of the pricing and the continuous relaxation, inside the
// engine: against every pattern tried one by one, and against known optima.
#include "engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>

using namespace cutting;
using namespace cutting::engine;

namespace {

struct Rng {
    std::uint64_t s;
    std::uint64_t next() {
        s ^= s << 13; s ^= s >> 7; s ^= s << 17;
        return s;
    }
    long long in(long long a, long long b) { return a + static_cast<long long>(next() % static_cast<std::uint64_t>(b - a + 1)); }
};

// The most valuable pattern by trying every one.
double brute_best(const Problem& p, const std::vector<int>& rows, const std::vector<double>& y,
                  const std::vector<long long>& d) {
    double best = 0;
    std::function<void(std::size_t, mm, double)> go = [&](std::size_t r, mm room, double v) {
        best = std::max(best, v);
        if (r == rows.size()) return;
        const mm w = p.weight(rows[r]);
        for (long long t = 0; t <= d[static_cast<std::size_t>(rows[r])] && t * w <= room; ++t)
            go(r + 1, room - t * w, v + static_cast<double>(t) * y[r]);
    };
    go(0, p.capacity(), 0);
    return best;
}

// A column's weight within the capacity and its times within the demands.
double checked_value(const Problem& p, const Column& c, const std::vector<int>& rows, const std::vector<double>& y,
                     const std::vector<long long>& d) {
    mm w = 0;
    double v = 0;
    for (const auto& [i, t] : c) {
        EXPECT_GE(t, 1);
        EXPECT_LE(t, d[static_cast<std::size_t>(i)]);
        w += p.weight(i) * t;
        const auto at = std::find(rows.begin(), rows.end(), i);
        EXPECT_NE(at, rows.end());
        if (at != rows.end()) v += y[static_cast<std::size_t>(at - rows.begin())] * static_cast<double>(t);
    }
    EXPECT_LE(w, p.capacity());
    return v;
}

}  // namespace

// Small random knapsacks on large capacities: the search, given the steps,
// finds the best pattern and says it is exact; cut short, its upper bound
// still holds. Values near their lengths (as the duals of cutting are) and
// values at random.
TEST(Pricing, SearchFindsTheBestPatternOnLargeCapacities) {
    struct Case { mm stock; mm kerf; mm lo; mm hi; int lengths; long long most; bool proportional; };
    const Case cases[] = {
        {100000, 0, 20000, 35000, 9, 2, true},   // three or four a bar, millimetres on 100 m
        {100000, 0, 20000, 35000, 9, 1, false},
        {1000000, 3, 1000, 400000, 8, 3, true},  // 1 000 m stock
        {12000, 4, 300, 6000, 7, 4, true},
        {12000, 0, 2500, 7000, 10, 1, false},
        {7, 0, 1, 7, 5, 7, false},                // more pieces than any one length allows
    };
    Rng g{0x2545f4914f6cdd1dull};
    for (const Case& c : cases) {
        for (int round = 0; round < 40; ++round) {
            SCOPED_TRACE("stock " + std::to_string(c.stock) + " round " + std::to_string(round));
            Problem p;
            p.stock = c.stock;
            p.kerf = c.kerf;
            for (int k = 0; k < c.lengths; ++k) p.length.push_back(g.in(c.lo, c.hi));
            std::sort(p.length.rbegin(), p.length.rend());
            p.length.erase(std::unique(p.length.begin(), p.length.end()), p.length.end());
            std::vector<int> rows;
            std::vector<double> y;
            for (int i = 0; i < p.size(); ++i) {
                p.demand.push_back(g.in(1, c.most));
                rows.push_back(i);
                const double share = static_cast<double>(p.weight(i)) / static_cast<double>(p.capacity());
                y.push_back(c.proportional ? share * (0.9 + 0.2 * static_cast<double>(g.in(0, 1000)) / 1000.0)
                                           : static_cast<double>(g.in(0, 1000)) / 1000.0);
            }
            const double want = brute_best(p, rows, y, p.demand);
            const Stop stop(1LL << 40, Clock::now() + std::chrono::hours(1), nullptr);
            using Search = std::function<Priced(long long)>;
            const Search searches[] = {
                [&](long long limit) { return knapsack_search(p, rows, y, p.demand, limit, stop); },
                [&](long long limit) { return search_price(p, rows, y, p.demand, limit, stop); },
                [&](long long limit) { return pareto_price(p, rows, y, p.demand, limit, stop); },
            };
            for (const Search& search : searches) {
                const Priced full = search(1LL << 30);
                EXPECT_TRUE(full.exact);
                EXPECT_NEAR(full.value, want, 1e-9);
                EXPECT_NEAR(checked_value(p, full.column, rows, y, p.demand), full.value, 1e-9);
                for (const Column& c : full.more) EXPECT_GT(checked_value(p, c, rows, y, p.demand), 1);
                const Priced cut = search(2);
                EXPECT_GE(cut.upper, want - 1e-9);
                EXPECT_LE(cut.value, want + 1e-9);
                EXPECT_NEAR(checked_value(p, cut.column, rows, y, p.demand), cut.value, 1e-9);
            }
            const Priced table = price(p, rows, y, p.demand, stop);
            EXPECT_NEAR(table.value, want, 1e-9);
            EXPECT_GE(table.upper, want - 1e-9);
            EXPECT_NEAR(checked_value(p, table.column, rows, y, p.demand), table.value, 1e-9);
        }
    }
}
