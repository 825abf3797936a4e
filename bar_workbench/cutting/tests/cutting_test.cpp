#include "cutting.h"
#include "engine.h"

#include "bar_unit_weight.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>

using namespace cutting;

namespace {

Piece piece(int d, mm length, long long count) { return Piece{d, length, count, {}}; }

// The fewest bars by trying every assignment of the pieces to bars (a few
// pieces only), each piece costing length + kerf against stock + kerf.
long long brute_force(std::vector<mm> lengths, mm stock, mm kerf) {
    // Longest first: large pieces fill bars early, so the cut-off on the number of bars bites
    // sooner.
    std::sort(lengths.rbegin(), lengths.rend());
    // One bar per piece is a plan that works as long as no piece is longer than the stock, which
    // callers must ensure; the search only looks for fewer.
    long long best = static_cast<long long>(lengths.size());
    std::vector<mm> room;
    std::function<void(std::size_t)> place = [&](std::size_t k) {
        // Bars are never taken away further down, so a branch that already has as many as the best
        // plan cannot beat it.
        if (static_cast<long long>(room.size()) >= best) return;
        if (k == lengths.size()) { best = static_cast<long long>(room.size()); return; }
        const mm w = lengths[k] + kerf;
        for (std::size_t b = 0; b < room.size(); ++b) {
            if (room[b] < w) continue;
            // Bars with the same room left are alike: try one of them.
            bool seen = false;
            // With 3000 left in two bars, placing the piece in the second would only repeat the
            // search done for the first.
            for (std::size_t c = 0; c < b; ++c) seen = seen || room[c] == room[b];
            if (seen) continue;
            // Addressed by index, as the deeper calls push to the vector and may move its storage.
            // The room is given back afterwards so that the next bar is tried from the same state.
            room[b] -= w;
            place(k + 1);
            room[b] += w;
        }
        // The extra kerf pays for the cut that a piece ending at the bar's end does not need.
        // Stock 12000, kerf 6, piece 5997: 12006 - 6003 leaves 6003, just enough for a second one.
        room.push_back(stock + kerf - w);
        place(k + 1);
        room.pop_back();
    };
    place(0);
    return best;
}

// Every plan: each piece cut exactly once (after splitting), no pattern
// longer than its bar with its cuts, the lengths and masses adding up.
void expect_sound(const std::vector<Piece>& pieces, const Settings& s, const Plan& plan) {
    // What the patterns must add up to, per diameter and length. Whole bars and remainders of
    // split pieces join ordinary pieces of the same length, because a pattern does not tell them
    // apart.
    std::map<int, std::map<mm, long long>> want;
    std::map<int, long long> asked;
    std::map<int, mm> laid;
    for (const Piece& p : pieces) {
        const mm lap = static_cast<mm>(s.lap_diameters) * p.diameter_mm;
        const Split sp = split(p.length, s.stock, lap);
        if (p.length > s.stock) {
            EXPECT_GE(sp.full, 1);
            // Each whole bar advances the piece by the stock less one lap: 13500 with stock 12000
            // and lap 640 leaves 13500 - 11360 = 2140.
            EXPECT_EQ(sp.remainder, p.length - sp.full * (s.stock - lap));
        }
        EXPECT_GT(sp.remainder, 0);
        EXPECT_LE(sp.remainder, s.stock);
        want[p.diameter_mm][sp.remainder] += p.count;
        if (sp.full) want[p.diameter_mm][s.stock] += p.count * sp.full;
        asked[p.diameter_mm] += p.count;
        // Laps are steel laid as well: 13500 + 640 equals the 12000 + 2140 that is cut.
        laid[p.diameter_mm] += p.count * (p.length + sp.full * lap);
    }
    // A failed ASSERT leaves this helper only; the calling test goes on.
    ASSERT_EQ(plan.diameters.size(), want.size());
    int last = 0;
    for (const DiameterPlan& d : plan.diameters) {
        SCOPED_TRACE("diameter " + std::to_string(d.diameter_mm));
        EXPECT_GT(d.diameter_mm, last);
        last = d.diameter_mm;
        std::map<mm, long long> cut;
        long long bars = 0, kept = 0;
        mm kept_length = 0, loss = 0;
        for (std::size_t k = 0; k < d.patterns.size(); ++k) {
            const Pattern& p = d.patterns[k];
            EXPECT_GT(p.bars, 0);
            if (k) EXPECT_GE(d.patterns[k - 1].bars, p.bars) << "most used first";
            mm used = 0, cost = 0;
            long long cuts = 0;
            for (std::size_t c = 0; c < p.cuts.size(); ++c) {
                const auto& [len, times] = p.cuts[c];
                // Strictly falling, so a length that appears twice in one pattern fails as well.
                if (c) EXPECT_GT(p.cuts[c - 1].first, len) << "longest first";
                EXPECT_GT(times, 0);
                cut[len] += p.bars * times;
                used += len * times;
                cost += (len + s.kerf) * times;
                cuts += times;
            }
            EXPECT_LE(cost, s.stock + s.kerf) << describe(p);
            // Without the clamp, two pieces of 5997 with kerf 6 on 12000 would give 12000 - 11994
            // - 12 = -6.
            EXPECT_EQ(p.offcut, std::max<mm>(0, s.stock - used - cuts * s.kerf));
            // Taken from the clamped offcut, so it counts what the cuts really took: 6 mm in that
            // example, not 12.
            loss += (s.stock - used - p.offcut) * p.bars;
            bars += p.bars;
            // A bar used up to its end leaves nothing to keep, even when keep_offcut is 0.
            if (p.offcut > 0 && p.offcut >= s.keep_offcut) { kept += p.bars; kept_length += p.bars * p.offcut; }
        }
        // Comparing whole maps catches missing pieces, surplus pieces and lengths nobody asked
        // for.
        EXPECT_EQ(cut, want[d.diameter_mm]) << "each piece cut exactly once";
        EXPECT_EQ(d.pieces, asked[d.diameter_mm]);
        EXPECT_EQ(d.piece_length, laid[d.diameter_mm]);
        EXPECT_EQ(d.bars, bars);
        EXPECT_LE(d.lower_bound, d.bars);
        EXPECT_EQ(d.proven, d.bars == d.lower_bound);
        EXPECT_EQ(d.kept_count, kept);
        EXPECT_EQ(d.kept_length, kept_length);
        EXPECT_EQ(d.cut_loss, loss);
        EXPECT_EQ(d.bought, d.bars * s.stock);
        // Every millimetre bought is either laid, kept or wasted; the loss at the cuts is inside
        // the waste, hence the inequality below.
        EXPECT_EQ(d.bought, d.piece_length + d.kept_length + d.waste) << "lengths add up";
        EXPECT_GE(d.waste, d.cut_loss);
        // Metres bought times the unit weight, with the diameter passed in centimetres.
        EXPECT_NEAR(d.mass_kg, static_cast<double>(d.bought) / 1000 * slab_unit_weight(d.diameter_mm / 10.0, slab_divisor), 1e-6);
        // The count and total above cover all kept offcuts, while the list itself stops at its
        // cap.
        EXPECT_EQ(static_cast<long long>(d.offcuts_kept.size()), std::min<long long>(kept, max_listed_offcuts));
        EXPECT_TRUE(std::is_sorted(d.offcuts_kept.rbegin(), d.offcuts_kept.rend()));
    }
}

// Order counts here: two plans with the same patterns listed differently are not the same.
bool same(const Plan& a, const Plan& b) {
    if (a.diameters.size() != b.diameters.size()) return false;
    for (std::size_t k = 0; k < a.diameters.size(); ++k) {
        const auto &x = a.diameters[k], &y = b.diameters[k];
        if (x.bars != y.bars || x.lower_bound != y.lower_bound || x.patterns.size() != y.patterns.size()) return false;
        for (std::size_t p = 0; p < x.patterns.size(); ++p)
            if (x.patterns[p].cuts != y.patterns[p].cuts || x.patterns[p].bars != y.patterns[p].bars) return false;
    }
    return true;
}

// A small deterministic generator (the same instances on every system).
struct Lcg {
    std::uint64_t s;
    // Unsigned overflow wraps, which is the generator's modulus. The shift keeps the top 31 bits,
    // as the low bits of such a generator repeat quickly.
    std::uint64_t next() { s = s * 6364136223846793005ULL + 1442695040888963407ULL; return s >> 33; }
    // Both ends are included; b must not be below a.
    long long in(long long a, long long b) { return a + static_cast<long long>(next() % static_cast<std::uint64_t>(b - a + 1)); }
};

}  // namespace

// Small instances whose fewest bars are known by trying every assignment.
TEST(Plan, FindsTheFewestBarsOfSmallInstances) {
    struct Case { const char* name; mm stock; mm kerf; std::vector<std::pair<mm, long long>> pieces; };
    // The kerf cases sit on either side of the limit: two halves of 6000 with kerf 5 cost 12010
    // against 12005 and need a bar each, while two of 5997 with kerf 6 cost exactly 12006 and
    // share one.
    const std::vector<Case> cases = {
        {"one piece", 12000, 0, {{5000, 1}}},
        {"exact halves", 12000, 0, {{6000, 4}}},
        {"halves lose to the cut", 12000, 5, {{6000, 4}}},
        {"the last piece at the bar's end needs no cut", 12000, 6, {{5997, 4}}},
        {"thirds with three cuts", 12000, 5, {{3995, 6}}},
        {"FFD needs one more", 10000, 0, {{4900, 2}, {3100, 2}, {2600, 2}, {2000, 2}, {1400, 2}}},
        {"pairs that must match", 12000, 0, {{7000, 3}, {5000, 3}, {6500, 2}, {5500, 2}}},
        {"mixed", 12000, 0, {{5250, 5}, {4100, 3}, {2700, 4}, {1400, 6}}},
        {"whole bars", 12000, 0, {{12000, 3}, {11999, 1}, {1, 1}}},
        {"with kerf", 6000, 3, {{2997, 3}, {1997, 4}, {997, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Piece> pieces;
        std::vector<mm> all;
        for (const auto& [len, n] : c.pieces) {
            pieces.push_back(piece(16, len, n));
            // The exhaustive search wants every piece by itself, whereas plan() takes counts.
            for (long long k = 0; k < n; ++k) all.push_back(len);
        }
        Settings s;
        s.stock = c.stock;
        s.kerf = c.kerf;
        const Result r = plan(pieces, s);
        ASSERT_TRUE(r.error.empty()) << r.error;
        expect_sound(pieces, s, r.plan);
        const long long best = brute_force(all, c.stock, c.kerf);
        EXPECT_EQ(r.plan.diameters.at(0).bars, best);
        EXPECT_LE(r.plan.diameters.at(0).lower_bound, best);
    }
}

TEST(Plan, RandomSmallInstancesAgainstBruteForce) {
    Lcg g{19};
    int optimal = 0;
    const int runs = 150;
    for (int run = 0; run < runs; ++run) {
        Settings s;
        s.stock = g.in(3, 12) * 1000;
        s.kerf = g.in(0, 2) * 3;
        std::vector<Piece> pieces;
        std::vector<mm> all;
        const int kinds = static_cast<int>(g.in(1, 4));
        for (int k = 0; k < kinds; ++k) {
            // At most the stock length, so nothing is split and the exhaustive search sees the
            // same pieces as plan(). Four kinds of three pieces, 12 in all, keep that search
            // short.
            const mm len = g.in(s.stock / 10, s.stock) / 10 * 10;
            const long long n = g.in(1, 3);
            pieces.push_back(piece(12, len, n));
            for (long long j = 0; j < n; ++j) all.push_back(len);
        }
        SCOPED_TRACE("run " + std::to_string(run));
        const Result r = plan(pieces, s);
        ASSERT_TRUE(r.error.empty()) << r.error;
        expect_sound(pieces, s, r.plan);
        const long long best = brute_force(all, s.stock, s.kerf);
        const DiameterPlan& d = r.plan.diameters.at(0);
        EXPECT_LE(d.lower_bound, best) << "the bound is a bound";
        EXPECT_GE(d.bars, best);
        // A single run may miss the optimum by one bar, unless it claims to be proven.
        EXPECT_LE(d.bars, best + 1);
        if (d.proven) EXPECT_EQ(d.bars, best);
        optimal += d.bars == best;
    }
    // Integer arithmetic: 150 * 95 / 100 = 142 runs must reach the optimum.
    EXPECT_GE(optimal, runs * 95 / 100);
}

// Bars cut exactly into three pieces each (and, in some, one short piece
// more, which needs a bar of its own): at a work limit where the dive from
// the relaxation alone stayed one or two bars over, the plan meets the
// bound, and the same pieces give the same plan again.
TEST(Plan, ExactlyFullBarsMeetTheBound) {
    using Bars = std::vector<std::array<mm, 3>>;
    struct Case { const char* name; Bars bars; mm extra; };
    const std::vector<Case> cases = {
        {"sixteen bars and a short piece",
         {{3070, 4780, 4150}, {4370, 4490, 3140}, {3990, 4720, 3290}, {5060, 3050, 3890}, {5040, 3320, 3640},
          {3330, 5180, 3490}, {3740, 3690, 4570}, {3140, 4580, 4280}, {4110, 3070, 4820}, {4260, 3120, 4620},
          {5060, 3400, 3540}, {3390, 4440, 4170}, {3160, 5390, 3450}, {4610, 4320, 3070}, {4360, 4350, 3290},
          {3710, 4520, 3770}},
         700},
        {"fifteen bars and a short piece",
         {{3130, 5550, 3320}, {3740, 4460, 3800}, {3780, 4340, 3880}, {5250, 3560, 3190}, {4180, 3520, 4300},
          {3300, 4610, 4090}, {4060, 4650, 3290}, {4380, 4230, 3390}, {3620, 3130, 5250}, {3470, 4500, 4030},
          {3510, 3220, 5270}, {3440, 3670, 4890}, {5720, 3070, 3210}, {3540, 3590, 4870}, {4910, 3380, 3710}},
         700},
        {"eighteen full bars",
         {{3620, 3740, 4640}, {3330, 4020, 4650}, {3190, 4010, 4800}, {3060, 3660, 5280}, {3620, 4910, 3470},
          {3400, 4690, 3910}, {4820, 3990, 3190}, {3980, 4620, 3400}, {3260, 4350, 4390}, {3240, 4830, 3930},
          {3180, 5620, 3200}, {5140, 3150, 3710}, {4310, 3010, 4680}, {3830, 4840, 3330}, {3920, 3570, 4510},
          {3730, 3160, 5110}, {5530, 3190, 3280}, {3460, 4630, 3910}},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<mm, long long> count;
        for (const auto& bar : c.bars) {
            ASSERT_EQ(bar[0] + bar[1] + bar[2], 12000);
            for (mm len : bar) ++count[len];
        }
        if (c.extra) ++count[c.extra];
        std::vector<Piece> pieces;
        for (const auto& [len, n] : count) pieces.push_back(piece(16, len, n));
        Settings s;
        s.lap_diameters = 0;
        s.work_limit = 3000000;
        const Result r = plan(pieces, s);
        ASSERT_TRUE(r.error.empty()) << r.error;
        expect_sound(pieces, s, r.plan);
        const DiameterPlan& d = r.plan.diameters.at(0);
        EXPECT_EQ(d.bars, static_cast<long long>(c.bars.size()) + (c.extra ? 1 : 0));
        EXPECT_TRUE(d.proven);
        const Result again = plan(pieces, s);
        EXPECT_TRUE(same(r.plan, again.plan)) << "the same plan twice";
    }
}

// Pieces of many lengths that fill their bars all but a few hundredths of
// one (the relaxation rounds up to the fewest bars, and its rounding alone
// does not reach it): at a work limit where the dive from the root's
// relaxation stayed one bar over, the dive that solves the relaxation again
// at every node meets the bound, and the same pieces give the same plan
// again.
TEST(Plan, NearlyFullBarsMeetTheBound) {
    struct Case { const char* name; std::vector<std::pair<mm, long long>> lengths; long long bars; };
    const std::vector<Case> cases = {
        {"47 lengths in 17 bars",
         {{204, 1}, {360, 1}, {420, 1}, {468, 1}, {516, 2}, {804, 1}, {1116, 2}, {1140, 1}, {1584, 1}, {1740, 1},
          {1788, 2}, {1824, 1}, {2076, 1}, {2616, 1}, {3000, 1}, {3096, 1}, {3240, 1}, {3276, 1}, {3324, 1},
          {3384, 1}, {3552, 1}, {4068, 1}, {4080, 1}, {4104, 1}, {4440, 1}, {4524, 1}, {4704, 1}, {4956, 1},
          {5172, 1}, {5508, 1}, {5532, 1}, {5856, 1}, {6072, 1}, {6192, 1}, {6264, 1}, {6288, 1}, {6648, 1},
          {6672, 1}, {6864, 1}, {7080, 1}, {7152, 1}, {7596, 1}, {7680, 1}, {8016, 1}, {8244, 1}, {8280, 1},
          {8388, 1}},
         17},
        {"49 lengths in 16 bars",
         {{144, 1}, {432, 1}, {516, 1}, {540, 1}, {780, 1}, {924, 1}, {960, 1}, {1164, 1}, {1284, 1}, {1368, 1},
          {1392, 1}, {1632, 1}, {1836, 1}, {2076, 1}, {2244, 1}, {2424, 1}, {2676, 1}, {2844, 1}, {3120, 1},
          {3132, 1}, {3144, 1}, {3216, 1}, {3288, 1}, {3360, 1}, {3564, 1}, {3936, 1}, {4020, 1}, {4332, 1},
          {4464, 1}, {4512, 1}, {4560, 2}, {4644, 1}, {4884, 1}, {4968, 1}, {5148, 1}, {5208, 1}, {5544, 1},
          {5676, 1}, {5796, 1}, {5916, 1}, {5940, 1}, {6216, 1}, {6588, 1}, {6696, 1}, {6996, 1}, {8196, 1},
          {8232, 1}, {8340, 1}, {8388, 1}},
         16},
        {"49 lengths in 18 bars",
         {{624, 1}, {660, 1}, {732, 2}, {792, 1}, {924, 1}, {1080, 1}, {1236, 1}, {1332, 1}, {1704, 1}, {1764, 1},
          {2028, 1}, {2520, 1}, {2532, 1}, {2856, 1}, {2916, 1}, {3396, 1}, {3540, 1}, {3552, 1}, {3756, 1},
          {4188, 1}, {4404, 1}, {4428, 1}, {4644, 1}, {4656, 1}, {4716, 1}, {4800, 1}, {4872, 1}, {4956, 1},
          {5076, 1}, {5136, 1}, {5400, 1}, {5412, 1}, {5568, 1}, {5688, 1}, {5808, 1}, {5964, 1}, {6204, 1},
          {6216, 1}, {6300, 1}, {6576, 1}, {6624, 1}, {6684, 1}, {6708, 1}, {6816, 1}, {7104, 1}, {7440, 1},
          {7824, 1}, {8352, 1}, {8388, 1}},
         18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Piece> pieces;
        for (const auto& [len, n] : c.lengths) pieces.push_back(piece(16, len, n));
        Settings s;
        s.lap_diameters = 0;
        s.work_limit = 4000000;
        const Result r = plan(pieces, s);
        ASSERT_TRUE(r.error.empty()) << r.error;
        expect_sound(pieces, s, r.plan);
        const DiameterPlan& d = r.plan.diameters.at(0);
        EXPECT_EQ(d.bars, c.bars);
        EXPECT_EQ(d.lower_bound, c.bars);
        EXPECT_TRUE(d.proven);
        const Result again = plan(pieces, s);
        EXPECT_TRUE(same(r.plan, again.plan)) << "the same plan twice";
    }
}

// The bar-by-bar search against every assignment: a plan in the fewest
// bars is found, every bar within the stock, each piece once; one bar
// fewer is found impossible (nothing returned) when the search ends.
TEST(Fill, FindsTheFewestBarsOrNone) {
    Lcg g{77};
    const engine::Stop plenty(4000000000LL, engine::Clock::now() + std::chrono::hours(1), nullptr);
    for (int run = 0; run < 120; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        engine::Problem p;
        p.stock = g.in(4, 12) * 1000;
        p.kerf = g.in(0, 1) * 5;
        std::map<mm, long long, std::greater<>> count;
        const int n = static_cast<int>(g.in(4, 11));
        std::vector<mm> all;
        for (int k = 0; k < n; ++k) {
            const mm len = g.in(p.stock / 8, p.stock * 3 / 4) / 10 * 10;
            ++count[len];
            all.push_back(len);
        }
        for (const auto& [len, c] : count) { p.length.push_back(len); p.demand.push_back(c); }
        const long long best = brute_force(all, p.stock, p.kerf);
        const std::optional<engine::Packing> found = engine::fill(p, p.demand, best, plenty);
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(engine::bars_of(*found), best);
        std::vector<long long> cut(p.length.size(), 0);
        for (const auto& [col, k] : *found) {
            mm w = 0;
            for (const auto& [i, t] : col) { w += p.weight(i) * t; cut[static_cast<std::size_t>(i)] += t * k; }
            EXPECT_LE(w, p.capacity());
        }
        EXPECT_EQ(cut, p.demand) << "each piece once";
        EXPECT_FALSE(engine::fill(p, p.demand, best - 1, plenty).has_value());
    }
}

TEST(Plan, SplitsLongPiecesWithOneLapPerJoint) {
    // 13.50 m of Ø16 with 40 d laps: 12.00 + 2.10, lap 0.64.
    const Split s = split(13500, 12000, 640);
    EXPECT_EQ(s.full, 1);
    EXPECT_EQ(s.remainder, 13500 - 12000 + 640);
    // 30000 - 2 × (12000 - 600) = 7200; one whole bar would leave 18600, more than the stock.
    const Split t = split(30000, 12000, 600);  // 12 + 12 + 7.2 with two laps
    EXPECT_EQ(t.full, 2);
    EXPECT_EQ(t.remainder, 7200);
    // 23400 - 11400 = 12000: a remainder equal to the stock is allowed and needs no second joint.
    const Split exact = split(23400, 12000, 600);  // the remainder fills a whole bar
    EXPECT_EQ(exact.full, 1);
    EXPECT_EQ(exact.remainder, 12000);
    const Split none = split(12000, 12000, 600);
    EXPECT_EQ(none.full, 0);
    EXPECT_EQ(none.remainder, 12000);

    const std::vector<Piece> pieces = {piece(16, 13500, 4), piece(16, 30000, 2), piece(10, 25000, 3), piece(10, 800, 7)};
    Settings st;
    const Result r = plan(pieces, st);
    ASSERT_TRUE(r.error.empty()) << r.error;
    expect_sound(pieces, st, r.plan);
    ASSERT_EQ(r.plan.diameters.size(), 2u);
    // Index 1 is diameter 16, since plans come smallest diameter first; both of its pieces exceed
    // the stock.
    EXPECT_EQ(r.plan.diameters[1].splits.size(), 2u);
    EXPECT_EQ(r.plan.diameters[1].splits[0].count, 4);
}

TEST(Plan, InvariantsHoldOnMixedSchedules) {
    Lcg g{7};
    for (int run = 0; run < 30; ++run) {
        Settings s;
        s.stock = g.in(6, 14) * 1000;
        s.kerf = g.in(0, 4);
        // The longest lap, 60 × 25 = 1500, stays below the shortest stock of 6000, so check()
        // accepts each instance.
        s.lap_diameters = static_cast<int>(g.in(0, 60));
        s.keep_offcut = g.in(0, 20) * 100;
        std::vector<Piece> pieces;
        const int rows = static_cast<int>(g.in(1, 40));
        for (int k = 0; k < rows; ++k) {
            const int d = static_cast<int>(std::vector<int>{8, 10, 12, 16, 20, 25}[g.in(0, 5)]);
            pieces.push_back(piece(d, g.in(200, 30000), g.in(1, 200)));
        }
        SCOPED_TRACE("run " + std::to_string(run));
        const Result r = plan(pieces, s);
        ASSERT_TRUE(r.error.empty()) << r.error;
        expect_sound(pieces, s, r.plan);
        const Result f = first_fit_decreasing(pieces, s);
        ASSERT_EQ(f.plan.diameters.size(), r.plan.diameters.size());
        expect_sound(pieces, s, f.plan);
        for (std::size_t k = 0; k < r.plan.diameters.size(); ++k)
            EXPECT_LE(r.plan.diameters[k].bars, f.plan.diameters[k].bars) << "never worse than FFD";
        // Holds while no search is stopped by its time limit.
        EXPECT_TRUE(same(r.plan, plan(pieces, s).plan)) << "the same pieces give the same plan";
    }
}

TEST(Plan, HugeCountsNeedNoMemoryPerPiece) {
    const std::vector<Piece> pieces = {piece(16, 5250, 1000000000), piece(16, 1400, 999999999), piece(8, 700, 1000000000)};
    Settings s;
    // Makes each leftover count as kept, so that the cap on the listed offcuts comes into play.
    s.keep_offcut = 0;
    const Result r = plan(pieces, s);
    ASSERT_TRUE(r.error.empty()) << r.error;
    expect_sound(pieces, s, r.plan);
    // 17 × 700 = 11900 fits in 12000 and 18 do not; adding 16 before dividing rounds up, to
    // 58823530 bars.
    EXPECT_EQ(r.plan.diameters[0].bars, (1000000000LL + 16) / 17);  // 17 × 0.70 per bar
    EXPECT_LE(r.plan.diameters[0].offcuts_kept.size(), max_listed_offcuts);
    EXPECT_GE(r.plan.diameters[1].bars, r.plan.diameters[1].lower_bound);
}

TEST(Plan, KeepsOffcutsFromTheShortestWorthKeeping) {
    const std::vector<Piece> pieces = {piece(12, 10000, 3), piece(12, 11500, 2)};
    Settings s;
    s.keep_offcut = 1000;
    const Result r = plan(pieces, s);
    ASSERT_TRUE(r.error.empty());
    const DiameterPlan& d = r.plan.diameters.at(0);
    // No two of these pieces fit in one bar, so the three bars with a 10000 piece each leave 2000;
    // a minimum of 2001 below then keeps none.
    EXPECT_EQ(d.kept_count, 3);
    EXPECT_EQ(d.offcuts_kept, (std::vector<mm>{2000, 2000, 2000}));
    EXPECT_EQ(d.waste, 1000);  // two offcuts of 0.50 m
    s.keep_offcut = 2001;
    EXPECT_EQ(plan(pieces, s).plan.diameters.at(0).kept_count, 0);
}

TEST(Check, RefusesBadNumbersWithAMessageAndNoPlan) {
    struct Case { const char* name; std::vector<Piece> pieces; Settings settings; };
    Settings ok;
    // Changes a copy, so each case departs from the default settings in its own way only.
    auto with = [&](auto change) { Settings s = ok; change(s); return s; };
    const std::vector<Piece> good = {piece(16, 5000, 3)};
    const std::vector<Case> cases = {
        {"no pieces", {}, ok},
        {"zero length", {piece(16, 0, 3)}, ok},
        {"negative length", {piece(16, -5, 3)}, ok},
        {"no count", {piece(16, 5000, 0)}, ok},
        {"negative count", {piece(16, 5000, -2)}, ok},
        {"count over a billion", {piece(16, 5000, 1000000001)}, ok},
        {"no diameter", {piece(0, 5000, 3)}, ok},
        {"length over 1 000 m", {piece(16, 1000001, 3)}, ok},
        {"stock under 1 m", good, with([](Settings& s) { s.stock = 999; })},
        {"stock over 1 000 m", good, with([](Settings& s) { s.stock = 1000001; })},
        {"stock shorter than a lap", {piece(32, 13000, 1)}, with([](Settings& s) { s.stock = 1200; })},
        {"negative lap", good, with([](Settings& s) { s.lap_diameters = -1; })},
        {"negative kerf", good, with([](Settings& s) { s.kerf = -1; })},
        {"negative offcut", good, with([](Settings& s) { s.keep_offcut = -1; })},
        {"no time", good, with([](Settings& s) { s.seconds_per_diameter = 0; })},
        {"time not a number", good, with([](Settings& s) { s.seconds_per_diameter = std::nan(""); })},
        {"too many bars", {piece(16, 1000000, 1000000000), piece(16, 1000000, 1000000000)},
         with([](Settings& s) { s.stock = 1000; s.lap_diameters = 0; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string why = check(c.pieces, c.settings);
        EXPECT_FALSE(why.empty());
        // D8 is the UTF-8 lead byte of the Arabic letters from U+0600 to U+063F.
        EXPECT_NE(why.find("\xD8"), std::string::npos) << "Arabic: " << why;
        const Result r = plan(c.pieces, c.settings);
        EXPECT_EQ(r.error, why);
        EXPECT_TRUE(r.plan.diameters.empty());
    }
    EXPECT_EQ(check(good, ok), "");
    // A lap longer than the stock matters only for a piece that needs a joint.
    EXPECT_EQ(check({piece(32, 900, 1)}, with([](Settings& s) { s.stock = 1200; })), "");
}

TEST(Plan, CancelAndProgress) {
    std::vector<Piece> pieces;
    // Three diameters (8, 12, 16), so progress has to keep rising from one diameter to the next.
    for (int k = 0; k < 40; ++k) pieces.push_back(piece(8 + (k % 3) * 4, 1000 + k * 137, 3 + k % 5));
    std::vector<double> seen;
    Control c;
    c.progress = [&](double f) { seen.push_back(f); };
    const Result r = plan(pieces, Settings{}, c);
    ASSERT_FALSE(seen.empty());
    EXPECT_DOUBLE_EQ(seen.back(), 1.0);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_FALSE(r.cancelled);

    // Set before the start: plan() must notice it without any progress having been made.
    std::atomic<bool> stop{true};
    Control cancelled;
    cancelled.cancel = &stop;
    const Result none = plan(pieces, Settings{}, cancelled);
    EXPECT_TRUE(none.cancelled);

    // Cancelled on the way (from the first report of progress).
    std::atomic<bool> later{false};
    Control midway;
    midway.cancel = &later;
    // Sets the flag from inside the run, so plan() has to look at it again after a report.
    midway.progress = [&](double) { later = true; };
    EXPECT_TRUE(plan(pieces, Settings{}, midway).cancelled);
}

TEST(Plan, DescribesPatternsAndLengths) {
    Pattern p;
    p.cuts = {{5250, 2}, {1400, 1}};
    // The two escaped bytes are the multiplication sign in UTF-8; the space after them also ends
    // the hex escape.
    EXPECT_EQ(describe(p), "2 \xC3\x97 5.25 + 1 \xC3\x97 1.40");
    EXPECT_EQ(metres(12000), "12.00");
    EXPECT_EQ(metres(1255), "1.255");
    EXPECT_EQ(metres(5), "0.005");
}

TEST(Plan, ManyLengthsAndCoilsStaySound) {
    // Over 2 000 lengths of one diameter: first-fit decreasing and the bounds only.
    std::vector<Piece> many;
    // Lengths run from 300 to 10795, all different and all below the stock, so none is split.
    for (int k = 0; k < 2100; ++k) many.push_back(piece(10, 300 + k * 5, 1 + k % 3));
    Settings s;
    s.seconds_per_diameter = 0.5;
    const Result r = plan(many, s);
    ASSERT_TRUE(r.error.empty());
    expect_sound(many, s, r.plan);
    EXPECT_EQ(r.plan.diameters[0].bars, first_fit_decreasing(many, s).plan.diameters[0].bars);

    // A 1 000 m coil: the knapsack table would be too large; the search still ends.
    std::vector<Piece> coil;
    // Lengths up to 59823 on a bar of 1000000, so a bar holds many pieces of many lengths.
    for (int k = 0; k < 60; ++k) coil.push_back(piece(8, 1000 + k * 997, 50 + k));
    Settings c;
    c.stock = 1000000;
    c.kerf = 3;
    c.seconds_per_diameter = 0.5;
    const Result q = plan(coil, c);
    ASSERT_TRUE(q.error.empty());
    expect_sound(coil, c, q.plan);
}
