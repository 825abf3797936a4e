// The knapsack of the pricing and the continuous relaxation, inside the
// engine: against every pattern tried one by one, and against known optima.
#include "engine.h"
#include "rng.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <cmath>
#include <map>
#include <set>

using namespace cutting;
using namespace cutting::engine;

namespace {

// A problem of up to `lengths` distinct lengths from `lo` to `hi`, longest first; no demands yet.
Problem random_lengths(Rng& g, mm stock, mm kerf, int lengths, long long lo, long long hi) {
    Problem p;
    p.stock = stock;
    p.kerf = kerf;
    for (int k = 0; k < lengths; ++k) p.length.push_back(g.in(lo, hi));
    std::sort(p.length.rbegin(), p.length.rend());
    p.length.erase(std::unique(p.length.begin(), p.length.end()), p.length.end());
    return p;
}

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
            Problem p = random_lengths(g, c.stock, c.kerf, c.lengths, c.lo, c.hi);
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
                [&](long long limit) { return search_price(p, rows, y, p.demand, limit, stop); },
                [&](long long limit) { return pareto_price(p, rows, y, p.demand, limit, stop); },
            };
            for (const Search& search : searches) {
                const Priced full = search(1LL << 30);
                EXPECT_TRUE(full.exact);
                EXPECT_NEAR(full.value, want, 1e-9);
                EXPECT_NEAR(checked_value(p, full.column, rows, y, p.demand), full.value, 1e-9);
                const Priced cut = search(2);
                EXPECT_GE(cut.upper, want - 1e-9);
                EXPECT_LE(cut.value, want + 1e-9);
                EXPECT_NEAR(checked_value(p, cut.column, rows, y, p.demand), cut.value, 1e-9);
            }
            // Only patterns worth more than a bar looked for: the best, or none.
            const Priced over = pareto_price(p, rows, y, p.demand, 1LL << 30, stop, 1);
            EXPECT_TRUE(over.exact);
            if (want > 1 + 1e-9) {
                EXPECT_NEAR(over.value, want, 1e-9);
                EXPECT_NEAR(checked_value(p, over.column, rows, y, p.demand), want, 1e-9);
            } else {
                EXPECT_TRUE(over.column.empty());
                EXPECT_LE(over.upper, 1 + 1e-9);
            }
            for (const Column& c : over.more) EXPECT_GT(checked_value(p, c, rows, y, p.demand), 1);
            const Priced table = price(p, rows, y, p.demand, stop);
            EXPECT_NEAR(table.value, want, 1e-9);
            EXPECT_GE(table.upper, want - 1e-9);
            EXPECT_NEAR(checked_value(p, table.column, rows, y, p.demand), table.value, 1e-9);
        }
    }
}

namespace {

// The fewest bars by trying every assignment of the pieces (a few only).
long long fewest_bars(const Problem& p) {
    std::vector<mm> w;
    for (int i = 0; i < p.size(); ++i)
        for (long long k = 0; k < p.demand[static_cast<std::size_t>(i)]; ++k) w.push_back(p.weight(i));
    long long best = static_cast<long long>(w.size());
    std::vector<mm> room;
    std::function<void(std::size_t)> place = [&](std::size_t k) {
        if (static_cast<long long>(room.size()) >= best) return;
        if (k == w.size()) { best = static_cast<long long>(room.size()); return; }
        for (std::size_t b = 0; b < room.size(); ++b) {
            if (room[b] < w[k]) continue;
            bool seen = false;
            for (std::size_t c = 0; c < b; ++c) seen = seen || room[c] == room[b];
            if (seen) continue;
            room[b] -= w[k];
            place(k + 1);
            room[b] += w[k];
        }
        room.push_back(p.capacity() - w[k]);
        place(k + 1);
        room.pop_back();
    };
    place(0);
    return best;
}

// Every piece cut once, no bar over its capacity.
void expect_cuts_all(const Problem& p, const Packing& packing) {
    std::vector<long long> cut(p.length.size(), 0);
    for (const auto& [c, k] : packing) {
        mm w = 0;
        for (const auto& [i, t] : c) {
            w += p.weight(i) * t;
            cut[static_cast<std::size_t>(i)] += t * k;
        }
        EXPECT_LE(w, p.capacity());
        EXPECT_GT(k, 0);
    }
    EXPECT_EQ(cut, p.demand);
}

}  // namespace

// The relaxation's bound never exceeds the fewest bars, and the plan has
// them, on small random schedules of either kind: 1 000 m stock to the
// millimetre with three or four pieces a bar (priced by the patterns no
// lighter one matches) and 12 m stock with pieces of all sizes.
TEST(Relaxation, BoundNeverAboveTheFewestBars) {
    struct Case { mm stock; mm kerf; mm lo; mm hi; int lengths; long long most; };
    const Case cases[] = {
        {1000000, 0, 200000, 350000, 13, 1},
        {1000000, 5, 200000, 350000, 7, 2},
        {12000, 0, 300, 6000, 6, 3},
        {12000, 4, 2500, 7000, 11, 1},
    };
    Rng g{0x9e3779b97f4a7c15ull};
    for (const Case& c : cases) {
        for (int round = 0; round < 12; ++round) {
            SCOPED_TRACE("stock " + std::to_string(c.stock) + " round " + std::to_string(round));
            Problem p = random_lengths(g, c.stock, c.kerf, c.lengths, c.lo, c.hi);
            for (int i = 0; i < p.size(); ++i) p.demand.push_back(g.in(1, c.most));
            const long long fewest = fewest_bars(p);
            Pool pool;
            const Stop stop(1LL << 40, Clock::now() + std::chrono::hours(1), nullptr);
            const Relaxation r = relax(p, p.demand, pool, stop);
            EXPECT_LE(ceil_bound(r.bound), fewest);
            EXPECT_GE(ceil_bound(r.bound), length_bound(p, stop) - 1);  // a bound, not nothing
            const Solved s = solve(p, true, stop, {});
            expect_cuts_all(p, s.packing);
            EXPECT_EQ(bars_of(s.packing), fewest);
            EXPECT_LE(s.bound, fewest);
        }
    }
}

// Many distinct lengths to the millimetre, made by cutting bars into pieces
// with nothing left: cutting bars exactly gives them back, every piece once,
// within a bar of the bars they came from.
TEST(ExactFill, ManyDistinctLengthsCutWithinABarOfTheBarsTheyCameFrom) {
    struct Case { mm stock; mm kerf; int bars; mm lo; };
    const Case cases[] = {{12000, 0, 300, 300}, {12000, 3, 200, 500}, {6000, 2, 150, 250}};
    Rng g{0xd1b54a32d192ed03ull};
    for (const Case& c : cases) {
        SCOPED_TRACE("stock " + std::to_string(c.stock));
        std::map<mm, long long, std::greater<>> count;
        for (int b = 0; b < c.bars; ++b) {
            mm room = c.stock + c.kerf;
            while (room >= 2 * (c.lo + c.kerf)) {
                const mm len = g.in(c.lo, std::min<mm>(room - c.kerf - c.lo - c.kerf, 3 * c.stock / 4));
                if (len < c.lo) break;
                ++count[len];
                room -= len + c.kerf;
            }
            if (room - c.kerf > 0) ++count[room - c.kerf];
        }
        Problem p;
        p.stock = c.stock;
        p.kerf = c.kerf;
        for (const auto& [len, n] : count) { p.length.push_back(len); p.demand.push_back(n); }
        const Stop stop(1LL << 40, Clock::now() + std::chrono::hours(1), nullptr);
        const auto packing = fill_exactly(p, p.demand, stop);
        ASSERT_TRUE(packing.has_value());
        expect_cuts_all(p, *packing);
        EXPECT_LE(bars_of(*packing), c.bars + 1);
    }
}

// Distinct lengths of a fifth to three eighths of a bar, one to four of
// each, as a schedule of many lengths has them: three or four a bar, so that
// a bar closed by a short piece leaves the middle ones three to a bar, short
// of full (a bar over in fifty). Cut exactly, within a bar in a hundred of
// the length bound, the same plan twice.
TEST(ExactFill, ThreeOrFourPiecesABarCutWithinABarInAHundredOfTheLengthBound) {
    struct Case { mm stock; mm kerf; int lengths; mm lo; mm hi; };
    const Case cases[] = {{12000, 0, 1000, 2500, 4500}, {12000, 3, 1200, 2500, 4500}, {6000, 0, 700, 1250, 2250}, {12000, 0, 1600, 2500, 4500}};
    Rng g{0x94d049bb133111ebull};
    for (const Case& c : cases) {
        SCOPED_TRACE("stock " + std::to_string(c.stock) + " kerf " + std::to_string(c.kerf));
        std::map<mm, long long, std::greater<>> count;
        while (static_cast<int>(count.size()) < c.lengths) {
            const mm len = g.in(c.lo, c.hi);
            if (!count.count(len)) count[len] = g.in(1, 4);
        }
        Problem p;
        p.stock = c.stock;
        p.kerf = c.kerf;
        for (const auto& [len, n] : count) { p.length.push_back(len); p.demand.push_back(n); }
        const Stop stop(1LL << 40, Clock::now() + std::chrono::hours(1), nullptr);
        const auto packing = fill_exactly(p, p.demand, stop);
        ASSERT_TRUE(packing.has_value());
        expect_cuts_all(p, *packing);
        const long long bound = length_bound(p, stop);
        EXPECT_LE(bars_of(*packing), bound + bound / 100);
        EXPECT_EQ(fill_exactly(p, p.demand, stop), packing);
    }
}

// The sparse basis on the small schedules above: its bound never exceeds
// the fewest bars, and where both end at the optimum it is the dense one's.
TEST(Relaxation, SparseBasisAgreesWithTheDenseOne) {
    struct Case { mm stock; mm kerf; mm lo; mm hi; int lengths; long long most; };
    const Case cases[] = {
        {1000000, 0, 200000, 350000, 13, 1},
        {12000, 0, 300, 6000, 6, 3},
        {12000, 4, 2500, 7000, 11, 1},
        {12000, 0, 2500, 4500, 12, 2},
    };
    Rng g{0x6a09e667f3bcc909ull};
    const std::size_t kept = sparse_basis_rows;
    for (const Case& c : cases) {
        for (int round = 0; round < 12; ++round) {
            SCOPED_TRACE("stock " + std::to_string(c.stock) + " round " + std::to_string(round));
            Problem p = random_lengths(g, c.stock, c.kerf, c.lengths, c.lo, c.hi);
            for (int i = 0; i < p.size(); ++i) p.demand.push_back(g.in(1, c.most));
            const long long fewest = fewest_bars(p);
            const Stop stop(1LL << 40, Clock::now() + std::chrono::hours(1), nullptr);
            Pool dense_pool, sparse_pool;
            const Relaxation dense = relax(p, p.demand, dense_pool, stop);
            sparse_basis_rows = 0;
            const Relaxation sparse = relax(p, p.demand, sparse_pool, stop);
            sparse_basis_rows = kept;
            EXPECT_LE(ceil_bound(sparse.bound), fewest);
            if (dense.optimal && sparse.optimal) EXPECT_NEAR(sparse.bound, dense.bound, 1e-6);
            // Its patterns cut the pieces asked, none over a bar.
            std::vector<double> cut(p.length.size(), 0);
            for (const auto& [col, x] : sparse.x) {
                mm w = 0;
                for (const auto& [i, t] : col) {
                    w += p.weight(i) * t;
                    cut[static_cast<std::size_t>(i)] += static_cast<double>(t) * x;
                }
                EXPECT_LE(w, p.capacity());
            }
            for (int i = 0; i < p.size(); ++i) EXPECT_NEAR(cut[static_cast<std::size_t>(i)], static_cast<double>(p.demand[static_cast<std::size_t>(i)]), 1e-4);
        }
    }
}

// Many distinct lengths where every `per_bar` of them fit a bar and one
// more never does: the continuous optimum is the pieces over `per_bar`,
// far above the length bound, and the relaxation's bound rounds up to it.
TEST(Relaxation, ManyLengthsReachTheKnownContinuousOptimum) {
    struct Case { mm stock; mm kerf; mm lo; mm hi; int lengths; long long most; long long per_bar; };
    const Case cases[] = {
        {12000, 0, 4001, 6000, 1201, 1, 2},        // two a bar, an odd number of pieces
        {12005, 5, 3997, 5997, 1500, 3, 2},        // the same with a cut loss
        {100000, 0, 25001, 33333, 1500, 2, 3},     // three a bar
        {100000, 0, 25001, 33333, 3000, 4, 3},
    };
    Rng g{0xbb67ae8584caa73bull};
    for (const Case& c : cases) {
        SCOPED_TRACE("stock " + std::to_string(c.stock) + " lengths " + std::to_string(c.lengths));
        Problem p;
        p.stock = c.stock - c.kerf;
        p.kerf = c.kerf;
        std::set<mm> lengths;
        while (static_cast<int>(lengths.size()) < c.lengths) lengths.insert(g.in(c.lo, c.hi));
        long long pieces = 0;
        for (auto it = lengths.rbegin(); it != lengths.rend(); ++it) {
            p.length.push_back(*it);
            p.demand.push_back(c.most == 1 ? 1 : g.in(1, c.most));
            pieces += p.demand.back();
        }
        const double want = static_cast<double>(pieces) / static_cast<double>(c.per_bar);
        Pool pool;
        const Stop stop(240000000, Clock::now() + std::chrono::hours(1), nullptr);
        const Relaxation r = relax(p, p.demand, pool, stop);
        EXPECT_LE(r.bound, want + 1e-6);
        EXPECT_EQ(ceil_bound(r.bound), static_cast<long long>(std::ceil(want)));
        EXPECT_LT(length_bound(p, stop), static_cast<long long>(std::ceil(want)));
    }
}

// The root of a schedule of many lengths (with a probe, the plan's own
// call): every pattern shown or kept fits a bar, and their whole bars never
// cut more pieces than are asked.
TEST(Relaxation, ManyLengthsAtTheRootGivePatternsOfThePieces) {
    struct Case { mm stock; mm kerf; mm lo; mm hi; int lengths; long long most; };
    const Case cases[] = {{12000, 0, 2500, 4500, 1500, 4}, {12000, 3, 300, 6000, 1500, 2}, {12000, 0, 4100, 6000, 1200, 3}};
    Rng g{0x3c6ef372fe94f82bull};
    for (const Case& c : cases) {
        SCOPED_TRACE("lengths " + std::to_string(c.lo) + " to " + std::to_string(c.hi));
        Problem p = random_lengths(g, c.stock, c.kerf, 3 * c.lengths, c.lo, c.hi);
        p.length.resize(std::min<std::size_t>(p.length.size(), static_cast<std::size_t>(c.lengths)));
        for (int i = 0; i < p.size(); ++i) p.demand.push_back(g.in(1, c.most));
        ASSERT_GT(static_cast<std::size_t>(p.size()), sparse_basis_rows);
        auto check = [&](const std::vector<std::pair<Column, double>>& x) {
            std::vector<long long> cut(p.length.size(), 0);
            for (const auto& [col, v] : x) {
                mm w = 0;
                for (const auto& [i, t] : col) {
                    w += p.weight(i) * t;
                    cut[static_cast<std::size_t>(i)] += t * static_cast<long long>(std::floor(v + 1e-9));
                }
                EXPECT_LE(w, p.capacity());
            }
            for (int i = 0; i < p.size(); ++i) EXPECT_LE(cut[static_cast<std::size_t>(i)], p.demand[static_cast<std::size_t>(i)]);
        };
        int shown = 0;
        Pool pool;
        const Stop stop(240000000, Clock::now() + std::chrono::hours(1), nullptr);
        const Relaxation r = relax(p, p.demand, pool, stop, [&](const std::vector<std::pair<Column, double>>& x, long long) {
            check(x);
            ++shown;
            return false;
        });
        check(r.x);
        EXPECT_GT(shown, 0);
        EXPECT_FALSE(r.x.empty());
    }
}
