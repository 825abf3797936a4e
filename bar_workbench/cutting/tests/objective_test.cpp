// The order of the objective (least steel bought, least scrap, longest
// offcuts kept, fewest patterns) with several stock lengths, counts on hand,
// prices and remnants: against every plan of small cases, and what every
// plan must hold.
#include "cutting.h"

#include "bar_unit_weight.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <tuple>

using namespace cutting;

namespace {

// Checks plan() from two sides: expect_sound recounts a plan's lengths, counts and masses from its
// patterns, and brute_force tries the possible plans of a few pieces so that its Score can be
// compared with the one score_of reads from the plan. Lcg feeds both kinds of test from fixed
// seeds, so a failing round comes back on the next run. The remaining tests pin single rules with
// hand-worked cases: ties, remnants, prices, refusals, the work and time limits, and cancelling. A
// refused plan carries an error text and no diameters, so the error is looked at before diameters
// are indexed or searched exhaustively.
Piece piece(int d, mm length, long long count) { return Piece{d, length, count, {}}; }

struct Lcg {
    std::uint64_t s;
    std::uint64_t next() { s = s * 6364136223846793005ULL + 1442695040888963407ULL; return s >> 33; }
    // Both ends are included, so b must not be below a: b = a - 1 would divide by zero. in(3, 7)
    // takes the draw modulo 5 and gives 3 to 7.
    long long in(long long a, long long b) { return a + static_cast<long long>(next() % static_cast<std::uint64_t>(b - a + 1)); }
};

// What a plan is judged by, in order.
struct Score {
    double cost = 0;
    mm scrap = 0;
    std::vector<mm> kept;  // longest first
    std::size_t patterns = 0;
    // Holds just the two parts where smaller is better. The offcuts compare the other way round,
    // larger first, so they cannot join this tuple and brute_force compares them separately.
    auto key() const { return std::make_tuple(cost, scrap); }
};

// A bar's cost: price × length when every stock has a price, else length.
double bar_cost(const Settings& s, mm length) {
    // One stock without a price turns pricing off for all of them, since a price and a bare length
    // cannot be added into one cost.
    bool priced = true;
    for (const Stock& st : s.stocks) priced = priced && st.price_per_tonne > 0;
    // Rounding the price to hundredths makes each cost a whole number: 950 a tonne on 12000 mm
    // gives 95000 × 12000 = 1140000000. Sums of these stay exact in a double, so the costs of two
    // plans can be compared with ==.
    for (const Stock& st : s.stocks)
        if (st.length == length) return priced ? std::round(st.price_per_tonne * 100) * static_cast<double>(length) : static_cast<double>(length);
    return 0;
}

// Cost and offcuts are worked out again from the patterns, while the scrap is the plan's own
// figure, which expect_sound checks against the patterns.
Score score_of(const DiameterPlan& d, const Settings& s) {
    Score sc;
    for (const Pattern& p : d.patterns) {
        if (!p.from_remnant) sc.cost += bar_cost(s, p.stock_length) * static_cast<double>(p.bars);
        // One entry for each bar, not for each pattern: three bars with a 2000 mm offcut give
        // three entries, as brute_force does when it walks its bars.
        for (long long k = 0; k < p.bars; ++k)
            if (p.offcut >= s.keep_offcut && p.offcut > 0) sc.kept.push_back(p.offcut);
    }
    std::sort(sc.kept.rbegin(), sc.kept.rend());
    sc.scrap = d.scrap;
    sc.patterns = d.patterns.size();
    return sc;
}

// The best of every plan, trying each piece in each bar open or a new bar
// of each kind (stocks, then the remnants of diameter 16); no cut loss.
Score brute_force(std::vector<mm> pieces, const Settings& s) {
    struct Kind { mm length; long long have; double cost; };
    std::vector<Kind> kinds;
    for (const Stock& st : s.stocks) kinds.push_back({st.length, st.on_hand, bar_cost(s, st.length)});
    // Remnants cost nothing, so using one lowers the cost whenever it spares a stock bar. Those of
    // other diameters are left out because the pieces compared here are all of 16.
    for (const Remnant& r : s.remnants)
        if (r.diameter_mm == 16) kinds.push_back({r.length, r.count, 0});
    std::sort(pieces.rbegin(), pieces.rend());
    std::vector<int> kind_of;
    std::vector<std::vector<mm>> bars;
    std::vector<mm> room;
    std::vector<long long> used(kinds.size(), 0);
    std::optional<Score> best;
    std::function<void(std::size_t)> go = [&](std::size_t k) {
        if (k == pieces.size()) {
            Score sc;
            std::vector<std::pair<int, std::vector<mm>>> seen;
            for (std::size_t b = 0; b < bars.size(); ++b) {
                sc.cost += kinds[static_cast<std::size_t>(kind_of[b])].cost;
                // The same rule as in the plan: an offcut below keep_offcut is scrap, one at or
                // above it is kept. A bar cut to its very end adds to neither, even if keep_offcut
                // were 0.
                if (room[b] < s.keep_offcut) sc.scrap += room[b];
                else if (room[b] > 0) sc.kept.push_back(room[b]);
                std::vector<mm> cuts = bars[b];
                std::sort(cuts.rbegin(), cuts.rend());
                // A remnant and a stock bar of one length are alike.
                std::pair<int, std::vector<mm>> key{static_cast<int>(kinds[static_cast<std::size_t>(kind_of[b])].length) *
                                                        (kind_of[b] < static_cast<int>(s.stocks.size()) ? 1 : -1),
                                                    cuts};
                // Counts distinct patterns. The key is the length, negative for a remnant, with
                // the sorted cuts, so two 4000 mm remnants cut alike are one pattern even when
                // they come from two remnant entries, while 4000 mm of stock cut the same way is
                // another.
                if (std::find(seen.begin(), seen.end(), key) == seen.end()) seen.push_back(key);
            }
            // Vectors compare element by element, so the longest offcut has to stand first: {2000}
            // beats {1000, 1000}, and {2000, 1000} beats {2000}.
            std::sort(sc.kept.rbegin(), sc.kept.rend());
            sc.patterns = seen.size();
            if (!best || sc.key() < best->key() || (sc.key() == best->key() && (sc.kept > best->kept ||
                                                      (sc.kept == best->kept && sc.patterns < best->patterns))))
                best = sc;
            return;
        }
        // First the bars already open. Bars with equal room are all tried, which repeats some
        // plans but misses none.
        for (std::size_t b = 0; b < bars.size(); ++b) {
            if (room[b] < pieces[k]) continue;
            room[b] -= pieces[k];
            bars[b].push_back(pieces[k]);
            go(k + 1);
            bars[b].pop_back();
            room[b] += pieces[k];
        }
        for (std::size_t t = 0; t < kinds.size(); ++t) {
            // A negative count means no limit, while 0 means none on hand, so the kind is passed
            // over at once.
            if (kinds[t].length < pieces[k] || (kinds[t].have >= 0 && used[t] >= kinds[t].have)) continue;
            ++used[t];
            kind_of.push_back(static_cast<int>(t));
            bars.push_back({pieces[k]});
            room.push_back(kinds[t].length - pieces[k]);
            go(k + 1);
            room.pop_back();
            bars.pop_back();
            kind_of.pop_back();
            --used[t];
        }
    };
    go(0);
    // Needs at least one complete plan to exist. The caller makes sure by coming here only after
    // plan() has returned without an error.
    return *best;
}

// What every plan holds: each piece cut once, no bar over its length, stock
// counts and remnants never over what is on hand, lengths and masses adding up.
void expect_sound(const std::vector<Piece>& pieces, const Settings& s, const Plan& plan) {
    const std::vector<Stock> stocks = stocks_of(s);
    const mm longest = split_length(s);
    std::map<int, std::map<mm, long long>> want;
    std::map<int, mm> laid;
    for (const Piece& p : pieces) {
        // A piece longer than the longest bar becomes full bars and a remainder joined by laps, so
        // the cuts to look for are these parts and not the length asked.
        const Split sp = split(p.length, longest, static_cast<mm>(s.lap_diameters) * p.diameter_mm);
        want[p.diameter_mm][sp.remainder] += p.count;
        if (sp.full) want[p.diameter_mm][longest] += p.count * sp.full;
        // Laps add steel: 13500 with one full 12000 bar and a 640 lap leaves a remainder of 2140,
        // and 12000 + 2140 = 14140 = 13500 + 640.
        laid[p.diameter_mm] += p.count * (p.length + sp.full * sp.lap);
    }
    // A failing ASSERT leaves this function only; the calling test goes on.
    ASSERT_EQ(plan.diameters.size(), want.size());
    for (const DiameterPlan& d : plan.diameters) {
        SCOPED_TRACE("diameter " + std::to_string(d.diameter_mm));
        std::map<mm, long long> cut, bought, remnants;
        mm bought_length = 0, remnant_length = 0, scrap = 0, kept_length = 0;
        long long bars = 0;
        for (const Pattern& p : d.patterns) {
            mm used = 0, weight = 0;
            long long n = 0;
            for (const auto& [len, t] : p.cuts) {
                cut[len] += t * p.bars;
                used += len * t;
                weight += (len + s.kerf) * t;
                n += t;
            }
            // The last piece may end at the bar's end and need no cut after it, so n pieces need n
            // - 1 cuts. Adding one kerf to both sides says the same: with kerf 3, 6000 + 5997
            // weighs 12003 and just fits 12000 + 3.
            EXPECT_LE(weight, p.stock_length + s.kerf) << describe(p);
            // The offcut counts a cut after every piece and is held at 0, because in the tight
            // case above 12000 - 11997 - 6 is -3.
            EXPECT_EQ(p.offcut, std::max<mm>(0, p.stock_length - used - n * s.kerf));
            // Steel lost to the cuts is always scrap, and the offcut joins it when too short to
            // keep. In the tight case the 3 mm between the two pieces are the whole scrap.
            scrap += (p.stock_length - used - p.offcut) * p.bars + (p.offcut < s.keep_offcut ? p.offcut * p.bars : 0);
            if (p.offcut >= s.keep_offcut && p.offcut > 0) kept_length += p.offcut * p.bars;
            if (p.from_remnant) {
                remnants[p.stock_length] += p.bars;
                remnant_length += p.stock_length * p.bars;
            } else {
                bought[p.stock_length] += p.bars;
                bought_length += p.stock_length * p.bars;
                bars += p.bars;
                EXPECT_TRUE(std::any_of(stocks.begin(), stocks.end(), [&](const Stock& st) { return st.length == p.stock_length; }));
            }
        }
        // Compares whole maps, so a missing piece, a surplus piece and a length nobody asked for
        // all fail.
        EXPECT_EQ(cut, want[d.diameter_mm]) << "each piece cut exactly once";
        for (const Stock& st : stocks)
            if (st.on_hand >= 0 && bought.count(st.length)) EXPECT_LE(bought.at(st.length), st.on_hand) << "stock " << st.length;
        // Two remnant entries of one length are added up, since a pattern names just the length
        // and cannot tell them apart.
        std::map<mm, long long> held;
        for (const Remnant& r : s.remnants)
            if (r.diameter_mm == d.diameter_mm) held[r.length] += r.count;
        for (const auto& [len, n] : remnants) EXPECT_LE(n, held.count(len) ? held.at(len) : 0) << "remnant " << len;
        std::map<mm, long long> told_bought(d.bought_by_stock.begin(), d.bought_by_stock.end());
        EXPECT_EQ(told_bought, bought);
        std::map<mm, long long> told_remnants;
        for (const Remnant& r : d.remnants_used) told_remnants[r.length] += r.count;
        EXPECT_EQ(told_remnants, remnants);
        EXPECT_EQ(d.bars, bars);
        EXPECT_EQ(d.bought, bought_length);
        EXPECT_EQ(d.remnant_length, remnant_length);
        EXPECT_EQ(d.piece_length, laid[d.diameter_mm]);
        EXPECT_EQ(d.scrap, scrap);
        EXPECT_EQ(d.kept_length, kept_length);
        // Steel taken in equals steel laid, laps included, plus what is kept and what is wasted.
        EXPECT_EQ(d.bought + d.remnant_length, d.piece_length + d.kept_length + d.waste) << "lengths add up";
        EXPECT_LE(d.lower_bound, d.bars);
        // Lengths are in millimetres, hence the division by 1000 to metres, and the diameter is
        // passed in centimetres. Remnants add no mass, because only bought length counts.
        EXPECT_NEAR(d.mass_kg, static_cast<double>(d.bought) / 1000 * slab_unit_weight(d.diameter_mm / 10.0, slab_divisor), 1e-6);
        EXPECT_GE(d.gross_loss_percent(), 0);
        EXPECT_GE(d.scrap_percent(), 0);
    }
}

// Patterns are compared in order, so equal patterns listed in another order count as a different
// plan. Costs and the limited flag are not compared.
bool same(const Plan& a, const Plan& b) {
    if (a.diameters.size() != b.diameters.size()) return false;
    for (std::size_t k = 0; k < a.diameters.size(); ++k) {
        const auto &x = a.diameters[k], &y = b.diameters[k];
        if (x.bars != y.bars || x.lower_bound != y.lower_bound || x.scrap != y.scrap || x.patterns.size() != y.patterns.size())
            return false;
        for (std::size_t p = 0; p < x.patterns.size(); ++p)
            if (x.patterns[p].cuts != y.patterns[p].cuts || x.patterns[p].bars != y.patterns[p].bars ||
                x.patterns[p].stock_length != y.patterns[p].stock_length ||
                x.patterns[p].from_remnant != y.patterns[p].from_remnant)
                return false;
    }
    return true;
}

// The defaults mean no limit on the count and no price.
Stock stock(mm length, long long on_hand = -1, double price = 0) { return Stock{length, on_hand, price}; }

}  // namespace

TEST(Objective, TenPiecesOfSixteenFitFourBarsWithoutScrap) {
    std::vector<Piece> pieces;
    for (mm l : {6700, 6300, 6000, 5100, 4100, 4000, 3400, 2300, 1600, 1100}) pieces.push_back(piece(16, l, 1));
    const Settings s;
    const Result r = plan(pieces, s);
    ASSERT_EQ(r.error, "");
    ASSERT_EQ(r.plan.diameters.size(), 1u);
    const DiameterPlan& d = r.plan.diameters[0];
    // The pieces add up to 40600 mm, or 3.38 bars of 12 m, so four is the least possible.
    EXPECT_EQ(d.bars, 4);
    EXPECT_EQ(d.scrap, 0);
    // With no scrap, all of the remaining 7400 mm has to lie in offcuts long enough to keep.
    EXPECT_EQ(d.kept_length, 4 * 12000 - 40600);
    EXPECT_DOUBLE_EQ(d.scrap_percent(), 0);
    EXPECT_NEAR(d.gross_loss_percent(), 100.0 * (48000 - 40600) / 48000, 1e-9);
}

// Cases where the bars tie and the scrap or the offcuts decide.
TEST(Objective, TiesBrokenByScrapThenLongestOffcut) {
    struct Case { const char* name; std::vector<mm> lengths; mm keep; std::vector<mm> offcuts; };
    const std::vector<Case> cases = {
        // 6 + 6 and 5 + 5 keep one offcut of 2 m, not two of 1 m.
        {"longest offcut", {6000, 6000, 5000, 5000}, 1000, {2000}},
        // The same with 1.5 m worth keeping: two 1 m offcuts would be scrap.
        {"least scrap", {6000, 6000, 5000, 5000}, 1500, {2000}},
        // Three bars either way: 6 + 6, 4 + 4 + 4 and the two short pieces
        // alone keep one 11 m offcut.
        {"offcut gathered", {6000, 6000, 4000, 4000, 4000, 500, 500}, 1000, {11000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Piece> pieces;
        for (mm l : c.lengths) pieces.push_back(piece(16, l, 1));
        Settings s;
        s.keep_offcut = c.keep;
        const Result r = plan(pieces, s);
        ASSERT_EQ(r.error, "");
        EXPECT_EQ(r.plan.diameters[0].scrap, 0);
        std::vector<mm> kept(r.plan.diameters[0].offcuts_kept.begin(), r.plan.diameters[0].offcuts_kept.end());
        // Each case ends with a single offcut, so the order of the list does not matter here.
        EXPECT_EQ(kept, c.offcuts);
    }
}

TEST(Objective, SmallCasesMatchEveryPlan) {
    Lcg g{2027};
    const std::vector<std::vector<Stock>> stock_sets = {
        {stock(12000)},
        {stock(12000), stock(9000), stock(6000)},
        {stock(12000, 2), stock(9000)},
        {stock(12000, -1, 950), stock(9000, -1, 900), stock(6000, -1, 1010)},
        {stock(12000, 1, 900), stock(6000, 3, 1000)},
    };
    int cases = 0;
    for (int round = 0; round < 60; ++round) {
        Settings s;
        // Sets change every round and remnants come every third. As 5 and 3 share no factor, each
        // stock set meets remnants in 4 of its 12 rounds.
        s.stocks = stock_sets[static_cast<std::size_t>(round) % stock_sets.size()];
        s.keep_offcut = g.in(0, 1) ? 1000 : 1500;
        // The calls to g inside the braces run left to right by the language rules, so the cases
        // do not depend on the compiler. The remnant of 12 must stay unused, as all pieces are of
        // 16.
        if (round % 3 == 0) s.remnants = {Remnant{16, g.in(20, 60) * 100, g.in(1, 2)}, Remnant{16, g.in(20, 60) * 100, 1},
                                          Remnant{12, 8000, 3}};
        // At most seven pieces, which keeps the exhaustive search short.
        const int n = static_cast<int>(g.in(3, 7));
        std::vector<mm> lengths;
        std::vector<Piece> pieces;
        for (int k = 0; k < n; ++k) {
            lengths.push_back(g.in(10, 70) * 100);
            pieces.push_back(piece(16, lengths.back(), 1));
        }
        SCOPED_TRACE("round " + std::to_string(round));
        const Result r = plan(pieces, s);
        // Counts on hand may not suffice: then the plan is refused.
        if (!r.error.empty()) {
            // 0xD8 is a lead byte of Arabic letters in UTF-8, so finding it shows that the message
            // has Arabic text.
            EXPECT_NE(r.error.find("\xD8"), std::string::npos);
            continue;
        }
        expect_sound(pieces, s, r.plan);
        const Score want = brute_force(lengths, s);
        const Score got = score_of(r.plan.diameters[0], s);
        EXPECT_EQ(got.cost, want.cost);
        EXPECT_EQ(got.scrap, want.scrap);
        EXPECT_EQ(got.kept, want.kept);
        EXPECT_EQ(got.patterns, want.patterns);
        ++cases;
    }
    // Refused rounds are skipped, so this keeps the test from passing with hardly any comparison
    // made.
    EXPECT_GT(cases, 40);
}

TEST(Objective, RemnantsFirstWhereTheySaveSteel) {
    Settings s;
    // The 3 m remnants are shorter than every piece and the 11 m one is of another diameter, so
    // neither can serve.
    s.remnants = {Remnant{16, 4000, 2}, Remnant{16, 3000, 5}, Remnant{20, 11000, 1}};
    // Two 4 m pieces fit the two 4 m remnants; one new bar for 6 + 6.
    const std::vector<Piece> pieces = {piece(16, 4000, 2), piece(16, 6000, 2)};
    const Result r = plan(pieces, s);
    ASSERT_EQ(r.error, "");
    const DiameterPlan& d = r.plan.diameters[0];
    expect_sound(pieces, s, r.plan);
    // Without remnants the 20 m of pieces would need two bars, 6 + 6 and 4 + 4.
    EXPECT_EQ(d.bars, 1);
    ASSERT_EQ(d.remnants_used.size(), 1u);
    EXPECT_EQ(d.remnants_used[0].length, 4000);
    EXPECT_EQ(d.remnants_used[0].count, 2);
    EXPECT_EQ(d.scrap, 0);
    // A remnant that saves nothing is left whole.
    const Result r2 = plan({piece(16, 6000, 2)}, s);
    EXPECT_TRUE(r2.plan.diameters[0].remnants_used.empty());
}

TEST(Objective, StockByPriceWhereEveryStockHasOne) {
    // 4.4 m pieces: two fit either length; by length the 9 m bar is less
    // steel; priced, the 12 m bar may be the cheaper buy.
    const std::vector<Piece> pieces = {piece(16, 4400, 4)};
    Settings s;
    s.stocks = {stock(12000), stock(9000)};
    Result r = plan(pieces, s);
    ASSERT_EQ(r.error, "");
    ASSERT_EQ(r.plan.diameters[0].bought_by_stock.size(), 1u);
    // Two bars either way, as a third piece would need 13200 mm: 18000 mm bought from the 9 m
    // stock against 24000 from the 12 m.
    EXPECT_EQ(r.plan.diameters[0].bought_by_stock[0], (std::pair<mm, long long>{9000, 2}));
    s.stocks = {stock(12000, -1, 500), stock(9000, -1, 800)};  // 6 000 against 7 200 a bar
    r = plan(pieces, s);
    EXPECT_EQ(r.plan.diameters[0].bought_by_stock[0], (std::pair<mm, long long>{12000, 2}));
    EXPECT_GT(r.plan.diameters[0].cost, 0);
}

TEST(Objective, InvariantsOnLargerSchedules) {
    Lcg g{99};
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Settings s;
        s.kerf = round % 4 == 0 ? 3 : 0;
        s.work_limit = 20000000;
        // Both stock lists hold one length without a limit, so counts on hand cannot make a round
        // fail. The 6 m stock may have 0 on hand, meaning none may be bought.
        if (round % 2) s.stocks = {stock(12000, g.in(5, 40), 950), stock(9000, -1, 900), stock(6000, g.in(0, 10), 980)};
        else s.stocks = {stock(12000), stock(6000, 20)};
        for (int k = 0; k < 5; ++k) s.remnants.push_back(Remnant{static_cast<int>(g.in(0, 1) ? 16 : 12), g.in(10, 80) * 100, g.in(1, 6)});
        std::vector<Piece> pieces;
        // Lengths run from 500 to 15000 mm, past the longest bar, so splitting and laps are
        // covered too.
        const int rows = static_cast<int>(g.in(5, 40));
        for (int k = 0; k < rows; ++k)
            pieces.push_back(piece(g.in(0, 2) ? 16 : 12, g.in(50, 1500) * 10, g.in(1, 12)));
        const Result a = plan(pieces, s);
        ASSERT_EQ(a.error, "");
        expect_sound(pieces, s, a.plan);
        const Result b = plan(pieces, s);
        EXPECT_TRUE(same(a.plan, b.plan)) << "the same plan twice";
    }
}

TEST(Objective, WorkLimitGivesTheSamePlanWhateverTheTime) {
    // Triplets that first-fit decreasing cannot fill: the search runs to
    // its work limit; a long safety net or a longer one changes nothing.
    Lcg g{7};
    std::vector<Piece> pieces;
    for (int k = 0; k < 40; ++k) {
        // The three parts sum to 1000 and none is below 251: a = 490 leaves b from 251 to 259.
        // Times 12 each triplet fills a 12 m bar exactly, and four pieces never fit, as 4 × 3012
        // is 12048.
        const mm a = g.in(380, 490), b = g.in(251, (1000 - a) - 251);
        for (mm l : {a, b, 1000 - a - b}) pieces.push_back(piece(16, l * 12, 1));
    }
    Settings s;
    s.work_limit = 3000000;
    s.seconds_per_diameter = 600;
    const Result a = plan(pieces, s);
    s.seconds_per_diameter = 3000;
    const Result b = plan(pieces, s);
    EXPECT_TRUE(same(a.plan, b.plan));
    EXPECT_FALSE(a.plan.diameters[0].limited);
    // A safety net that fires is said.
    s.seconds_per_diameter = 1e-9;
    s.work_limit = 0;
    const Result c = plan(pieces, s);
    ASSERT_EQ(c.error, "");
    // Even when stopped by the clock the plan must be complete, with all pieces cut and the sums
    // right.
    expect_sound(pieces, s, c.plan);
    EXPECT_TRUE(c.plan.diameters[0].limited);
}

TEST(Objective, RefusesWhatCannotBeCut) {
    // The last field is text that the error must contain, so that the message points to the cause.
    struct Case { const char* name; std::vector<Piece> pieces; Settings settings; const char* names; };
    Settings half;
    half.lap_diameters = 400;  // 6.40 m for Ø16 on a 12 m bar
    Settings few;
    // No two 7 m pieces share a 12 m bar, so three bars are needed and one is on hand.
    few.stocks = {stock(12000, 1)};
    Settings twice;
    twice.stocks = {stock(12000), stock(12000)};
    Settings bad_remnant;
    bad_remnant.remnants = {Remnant{16, 0, 1}};
    // The bytes C3 98 are Ø in UTF-8. The 16 after them is a literal of its own, since digits
    // directly after \x98 would be read as part of the escape.
    const std::vector<Case> cases = {
        {"lap over half a bar", {piece(16, 20000, 1)}, half, "6.40"},
        {"too few bars on hand", {piece(16, 7000, 3)}, few, "\xC3\x98" "16"},
        {"a stock length twice", {piece(16, 7000, 3)}, twice, "12.00"},
        {"a remnant of no length", {piece(16, 7000, 3)}, bad_remnant, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = plan(c.pieces, c.settings);
        EXPECT_NE(r.error, "");
        EXPECT_NE(r.error.find(c.names), std::string::npos) << r.error;
        EXPECT_NE(r.error.find("\xD8"), std::string::npos) << "Arabic";
        EXPECT_TRUE(r.plan.diameters.empty());
    }
    // A lap of half a bar or less is joined.
    half.lap_diameters = 375;
    EXPECT_EQ(plan({piece(16, 20000, 1)}, half).error, "");
}

TEST(Objective, CancelStopsEveryStageAtAnySize) {
    std::vector<Piece> pieces;
    // 100000 distinct lengths, a size where going on after a cancel would be costly.
    for (mm l = 1000; l < 101000; ++l) pieces.push_back(piece(12, l, 1));
    Settings s;
    // Longer than the longest piece, 100999 mm, so no piece is split.
    s.stock = 1000000;
    // Set before the call, so the very first look at the flag finds it. It is passed by address
    // and has to outlive plan().
    std::atomic<bool> cancel{true};
    Control c;
    c.cancel = &cancel;
    const Result r = plan(pieces, s, c);
    EXPECT_TRUE(r.cancelled);
}
