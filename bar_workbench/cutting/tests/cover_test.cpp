#include "cutting.h"
#include "engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <vector>

using namespace cutting;
using namespace cutting::engine;

namespace {

// One stock length, the pieces grouped by length, longest first.
Problem problem(mm stock, mm kerf, const std::vector<std::pair<mm, long long>>& pieces) {
    std::map<mm, long long, std::greater<>> by_length;
    for (const auto& [l, n] : pieces) by_length[l] += n;
    Problem p;
    p.stock = stock;
    p.kerf = kerf;
    for (const auto& [l, n] : by_length) {
        p.length.push_back(l);
        p.demand.push_back(n);
    }
    return p;
}

Problem problem(mm stock, mm kerf, const std::vector<mm>& lengths) {
    std::vector<std::pair<mm, long long>> pieces;
    for (mm l : lengths) pieces.push_back({l, 1});
    return problem(stock, kerf, pieces);
}

Stop plenty(long long work = 50000000) {
    return Stop(work, Clock::now() + std::chrono::hours(1), nullptr);
}

long long bars_needed(const Problem& p) {
    long long total = 0;
    for (int i = 0; i < p.size(); ++i) total += p.weight(i) * p.demand[static_cast<std::size_t>(i)];
    return total / p.capacity();
}

// Every piece cut once, and every bar cut to the millimetre.
void expect_exactly_full(const Problem& p, const Packing& packing) {
    std::vector<long long> cut(p.length.size(), 0);
    for (const auto& [c, k] : packing) {
        mm used = 0;
        for (const auto& [i, t] : c) {
            used += p.weight(i) * t;
            cut[static_cast<std::size_t>(i)] += t * k;
        }
        EXPECT_EQ(used, p.capacity());
        EXPECT_GT(k, 0);
    }
    EXPECT_EQ(cut, p.demand);
    EXPECT_EQ(bars_of(packing), bars_needed(p));
}

}  // namespace

// Instances whose every bar can be cut without an offcut, where taking the
// longest pieces first (first-fit decreasing) needs a bar more.
TEST(Cover, FillsEveryBarWhereTheLongestFirstNeedsMore) {
    struct Case {
        mm stock, kerf;
        std::vector<mm> lengths;
    };
    const std::vector<Case> cases = {
        {100, 0, {71, 69, 55, 54, 53, 35, 29, 27, 26, 24, 22, 19, 12, 2, 2}},
        {100, 0, {68, 64, 58, 57, 53, 52, 40, 37, 36, 31, 28, 19, 18, 14, 11, 6, 5, 3}},
        {100, 0, {77, 71, 69, 60, 56, 54, 37, 37, 36, 22, 22, 19, 12, 9, 7, 7, 4, 1}},
        // No piece over half a bar: three a bar.
        {1000, 0, {408, 394, 390, 386, 377, 340, 336, 327, 321, 310, 304, 302, 274, 266, 265}},
        {1000, 0, {418, 397, 391, 369, 366, 342, 332, 326, 315, 313, 312, 296, 288, 270, 265}},
        // Three a bar again, with a cut loss of 3 on each piece.
        {997, 3, {405, 391, 387, 383, 374, 337, 333, 324, 318, 307, 301, 299, 271, 263, 262}},
    };
    for (const Case& c : cases) {
        const Problem p = problem(c.stock, c.kerf, c.lengths);
        SCOPED_TRACE(c.lengths.front());
        ASSERT_GT(bars_of(ffd(p, p.demand)), bars_needed(p));
        const Stop stop = plenty();
        const std::optional<Packing> found = cover(p, p.demand, stop);
        ASSERT_TRUE(found.has_value());
        expect_exactly_full(p, *found);
    }
}

// Equal lengths are one length with a count: hundreds of bars of a few
// lengths are planned at once, as are bars repeating a length.
TEST(Cover, PlansLengthsCountedByTheHundred) {
    struct Case {
        mm stock;
        std::vector<std::pair<mm, long long>> pieces;
    };
    const std::vector<Case> cases = {
        // 7+5 (200 bars), 7+3+2 (200), 2 x 6 (10).
        {12000, {{7000, 400}, {5000, 200}, {3000, 200}, {2000, 260}}},
        // 6+6 and 4+4+4 only.
        {12000, {{6000, 300}, {4000, 600}}},
        // 5.5+2.5+2+2 (150 bars) and 5.5+3.5+3 (150).
        {12000, {{5500, 300}, {3500, 150}, {3000, 150}, {2500, 150}, {2000, 300}}},
        // Pieces as long as the bar, each a bar of its own.
        {12000, {{12000, 120}, {7000, 100}, {4000, 50}, {1000, 300}}},
    };
    for (const Case& c : cases) {
        const Problem p = problem(c.stock, 0, c.pieces);
        SCOPED_TRACE(c.pieces.front().second);
        const Stop stop = plenty();
        const std::optional<Packing> found = cover(p, p.demand, stop);
        ASSERT_TRUE(found.has_value());
        expect_exactly_full(p, *found);
    }
}

// No plan fills every bar: the search says so and ends by itself, long
// before its work runs out.
TEST(Cover, EndsWithNothingWhereNoPlanFillsEveryBar) {
    struct Case {
        mm stock;
        std::vector<std::pair<mm, long long>> pieces;
    };
    const std::vector<Case> cases = {
        // Two bars' worth, but no pieces add up to a bar.
        {100, {{45, 3}, {35, 1}, {30, 1}}},
        // Even lengths cannot fill an odd bar.
        {1001, {{700, 10}, {600, 5}, {400, 10}, {250, 6}, {100, 5}, {2, 8}}},
        // Three pieces over half a bar, two bars' worth.
        {100, {{60, 3}, {20, 1}}},
        // Not a whole number of bars.
        {100, {{50, 3}}},
    };
    for (const Case& c : cases) {
        const Problem p = problem(c.stock, 0, c.pieces);
        SCOPED_TRACE(c.stock);
        const long long work = 50000000;
        const Stop stop = plenty(work);
        EXPECT_FALSE(cover(p, p.demand, stop).has_value());
        EXPECT_LT(stop.spent(), work / 10);
    }
}

// The plan depends on the pieces and the work only: the same twice, and
// the same when the work runs out at the same count.
TEST(Cover, TheSamePiecesGiveTheSamePlan) {
    std::vector<mm> lengths;
    // Forty bars of 2 456: one long piece and two short ones each, by a
    // fixed rule, in no particular order.
    unsigned x = 12345;
    auto next = [&](unsigned n) {
        x = x * 1103515245u + 12345u;
        return (x >> 8) % n;
    };
    for (int b = 0; b < 40; ++b) {
        const mm longest = 1229 + static_cast<mm>(next(900));
        const mm rest = 2456 - longest;
        const mm a = rest / 4 + static_cast<mm>(next(static_cast<unsigned>(rest / 2)));
        lengths.push_back(longest);
        lengths.push_back(a);
        lengths.push_back(rest - a);
    }
    const Problem p = problem(2456, 0, lengths);
    for (long long work : {1000000LL, 50000000LL}) {
        const Stop a = plenty(work), b = plenty(work);
        const std::optional<Packing> first = cover(p, p.demand, a);
        const std::optional<Packing> second = cover(p, p.demand, b);
        EXPECT_EQ(first, second);
        EXPECT_EQ(a.spent(), b.spent());
        if (first) expect_exactly_full(p, *first);
        if (work == 50000000LL) EXPECT_TRUE(first.has_value());
    }
}

// Through the whole engine: bars filled exactly where they can be, as many
// as the lengths add up to.
TEST(Cover, ThePlanMeetsTheLengthBound) {
    Settings s;
    s.lap_diameters = 0;
    std::map<mm, long long> count;
    for (mm l : {77, 71, 69, 60, 56, 54, 37, 37, 36, 22, 22, 19, 12, 9, 7, 7, 4, 1}) ++count[l * 120];
    std::vector<Piece> pieces;
    for (const auto& [l, n] : count) pieces.push_back(Piece{16, l, n, {}});
    const Result r = plan(pieces, s);
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_EQ(r.plan.diameters.size(), 1u);
    EXPECT_EQ(r.plan.diameters[0].bars, 6);
    EXPECT_EQ(r.plan.diameters[0].scrap, 0);
    EXPECT_TRUE(r.plan.diameters[0].proven);
}
