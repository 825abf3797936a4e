// The cutting engine against plain first-fit decreasing on instances made
// here: random slab schedules, uniform item sizes 20-100 against capacity
// 150, and triplets (three items fill each bar exactly, optimum n/3), all
// scaled to millimetres of a 12 m bar; and two timing instances. Prints a
// Markdown table; measures only (bench/bench.sh runs it).
#include "cutting.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

using namespace cutting;

namespace {

// A xorshift generator: the same start gives the same numbers in each run, so instances can be
// compared between runs. The state must not be zero, because shifts and exclusive-ors of zero stay
// zero for good; main passes starts of 1 and up.
struct Rng {
    std::uint64_t s;
    std::uint64_t next() {
        s ^= s << 13; s ^= s >> 7; s ^= s << 17;
        return s;
    }
    // Both ends are included: in(0, 3) takes next() modulo 4. b must not be below a, since b = a -
    // 1 would divide by zero.
    long long in(long long a, long long b) { return a + static_cast<long long>(next() % static_cast<std::uint64_t>(b - a + 1)); }
};

// The generators below leave settings at its defaults, so all instances are cut under the same
// rules.
struct Instance {
    std::string name;
    std::vector<Piece> pieces;
    Settings settings;
    long long optimum = -1;  // known by construction, or -1
};

// Pieces of one diameter from lengths, equal lengths counted together.
std::vector<Piece> grouped(int d, std::vector<mm> lengths) {
    // Sorting puts equal lengths side by side, so comparing with the last entry is enough to merge
    // them: 960, 800, 960 becomes one 800 and two 960.
    std::sort(lengths.begin(), lengths.end());
    std::vector<Piece> out;
    for (mm l : lengths) {
        if (!out.empty() && out.back().length == l) ++out.back().count;
        else out.push_back(Piece{d, l, 1, {}});
    }
    return out;
}

// A slab schedule: bed and cover bars of a few slabs, lengths to the
// centimetre as the forms show them, some longer than a stock bar.
Instance slabs(int n, std::uint64_t start) {
    Rng g{start};
    Instance in;
    in.name = "slabs " + std::to_string(n) + " rows #" + std::to_string(start);
    const int ds[] = {8, 10, 12, 16};
    for (int k = 0; k < n; ++k) {
        // Each row draws diameter, span and count in this order from one stream. An extra or moved
        // draw changes the rest of the instance and makes earlier figures incomparable.
        const int d = ds[g.in(0, 3)];
        const mm span = g.in(250, 1400) * 10;  // 2.50 to 14.00 m
        // The length is the span plus 24 diameters: a 6000 mm span in 16 mm bar gives 6000 + 384 =
        // 6384 mm. Rows are not merged, so a length may occur in several of them.
        in.pieces.push_back(Piece{d, span + 2 * 12 * d, g.in(4, 60), {}});
    }
    return in;
}

Instance uniform(int n, std::uint64_t start) {
    Rng g{start};
    std::vector<mm> l;
    // One size unit is 12 000 / 150 = 80 mm, so the lengths run from 1600 to 8000 mm in steps of
    // 80.
    for (int k = 0; k < n; ++k) l.push_back(g.in(20, 100) * 80);  // capacity 150 = 12 000 mm
    Instance in;
    in.name = "uniform 20-100/150, n=" + std::to_string(n) + " #" + std::to_string(start);
    in.pieces = grouped(16, l);
    return in;
}

// Each bar: a in [380, 490], b in [250, (1000 - a) / 2 ...), c = 1000 - a - b,
// all three in (250, 500), capacity 1000 = 12 000 mm.
Instance triplets(int bars, std::uint64_t start) {
    Rng g{start};
    std::vector<mm> l;
    for (int k = 0; k < bars; ++k) {
        // Draws a and b again until c fits too: 380 and 499 leave 121 and are rejected, 400 and
        // 300 leave 300 and are kept. With each part above a quarter of the bar, no bar can hold
        // four pieces.
        for (;;) {
            const long long a = g.in(380, 490);
            const long long b = g.in(251, 499);
            const long long c = 1000 - a - b;
            if (c <= 250 || c >= 500) continue;
            l.push_back(a * 12);
            l.push_back(b * 12);
            l.push_back(c * 12);
            break;
        }
    }
    Instance in;
    in.name = "triplets n=" + std::to_string(3 * bars) + " #" + std::to_string(start);
    in.pieces = grouped(16, l);
    // The pieces add up to exactly this many full bars, so no plan can use fewer, and the triples
    // as drawn reach that number.
    in.optimum = bars;
    return in;
}

// `pieces` pieces of `kinds` distinct lengths to the millimetre, from `lo`
// to `hi`.
Instance timing(long long pieces, int kinds, mm lo, mm hi, std::uint64_t start) {
    Rng g{start};
    Instance in;
    // main picks out the timing instances by the start of this name, so the wording "1000 pieces"
    // must change in both places.
    in.name = std::to_string(pieces) + " pieces, " + std::to_string(kinds) + " lengths " + metres(lo) + "-" +
              metres(hi) + " m #" + std::to_string(start);
    std::vector<mm> lengths;
    // Repeated lengths are drawn again so that exactly `kinds` distinct ones result. The range
    // must hold at least that many whole millimetres, or the loop would not end.
    while (static_cast<int>(lengths.size()) < kinds) {
        const mm l = g.in(lo, hi);
        if (std::find(lengths.begin(), lengths.end(), l) == lengths.end()) lengths.push_back(l);
    }
    // Each length starts with one piece so that none is missing; the rest are dealt out at random.
    // For 1000 pieces of 100 lengths that is 900 draws.
    std::vector<long long> count(static_cast<std::size_t>(kinds), 1);
    for (long long k = kinds; k < pieces; ++k) ++count[static_cast<std::size_t>(g.in(0, kinds - 1))];
    for (int k = 0; k < kinds; ++k) in.pieces.push_back(Piece{12, lengths[static_cast<std::size_t>(k)], count[static_cast<std::size_t>(k)], {}});
    return in;
}

struct Totals { long long bars = 0, bound = 0; mm bought = 0, waste = 0; };

// Bars of different diameters cannot share a stock bar, so both the bars and the lower bounds may
// be added up. When the two totals are equal, each diameter meets its own bound.
Totals sum(const Result& r) {
    Totals t;
    for (const auto& d : r.plan.diameters) { t.bars += d.bars; t.bound += d.lower_bound; t.bought += d.bought; t.waste += d.waste; }
    return t;
}

// Waste as a percentage of the length bought; 0 when nothing was bought, which avoids a division
// by zero.
double pct(const Totals& t) { return t.bought ? 100.0 * static_cast<double>(t.waste) / static_cast<double>(t.bought) : 0; }

}  // namespace

int main() {
    std::vector<Instance> all;
    // Starts 1 to 5 give schedules of 40 rows, 6 to 10 schedules of 200.
    for (int s = 1; s <= 10; ++s) all.push_back(slabs(s <= 5 ? 40 : 200, static_cast<std::uint64_t>(s)));
    for (int n : {120, 250, 500, 1000})
        for (int s = 1; s <= 5; ++s) all.push_back(uniform(n, static_cast<std::uint64_t>(100 * n + s)));
    for (int b : {20, 40, 83, 167})
        for (int s = 1; s <= 5; ++s) all.push_back(triplets(b, static_cast<std::uint64_t>(1000 * b + s)));
    // Four length ranges with two starts each give eight instances of either size, the "slowest of
    // 8" in the goals table.
    for (const auto& [lo, hi] : std::vector<std::pair<mm, mm>>{{500, 11500}, {300, 6000}, {500, 4000}, {1000, 9000}})
        for (std::uint64_t s = 1; s <= 2; ++s) {
            all.push_back(timing(1000, 100, lo, hi, s));
            all.push_back(timing(10000, 300, lo, hi, s + 10));
        }

    std::printf("| instance | engine bars | bound | optimum | engine waste %% | engine s | FFD bars | FFD waste %% | FFD s |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|\n");
    int known = 0, exact = 0, within = 0, ffd_exact = 0;
    double t1000 = 0, t10000 = 0;
    for (const Instance& in : all) {
        // Only the two planning calls stand between the clock readings; the middle reading ends
        // one interval and begins the other.
        const auto t0 = std::chrono::steady_clock::now();
        const Result r = plan(in.pieces, in.settings);
        const auto t1 = std::chrono::steady_clock::now();
        const Result f = first_fit_decreasing(in.pieces, in.settings);
        const auto t2 = std::chrono::steady_clock::now();
        // A failed instance adds to none of the counters but still counts in n, so a single error
        // keeps the first goal from being met.
        if (!r.error.empty()) { std::printf("| %s | error: %s |\n", in.name.c_str(), r.error.c_str()); continue; }
        const Totals e = sum(r), ff = sum(f);
        // The optimum: known by construction, or proven when the plan meets the bound.
        long long opt = in.optimum;
        if (opt < 0 && e.bars == e.bound) opt = e.bound;
        // Without a proven optimum the engine's own bar count is an upper limit, shown as "≤ 37"
        // for a plan of 37 bars.
        std::string optimum = opt < 0 ? "≤ " + std::to_string(e.bars) : std::to_string(opt);
        // Comparisons add 0 or 1. With no known optimum the test is against bound + 1, which is at
        // least as strict because the optimum is never below the bound. Such an instance cannot
        // count as exact, so it weighs against the 90 % goal.
        if (opt >= 0) { ++known; exact += e.bars == opt; within += e.bars <= opt + 1; ffd_exact += ff.bars == opt; }
        else within += e.bars <= e.bound + 1;
        const double seconds = std::chrono::duration<double>(t1 - t0).count();
        // rfind with position 0 tests only the beginning of the name. "10000 pieces" does not
        // match here, since its fifth character is a zero and not a blank.
        if (in.name.rfind("1000 pieces", 0) == 0) t1000 = std::max(t1000, seconds);
        if (in.name.rfind("10000 pieces", 0) == 0) t10000 = std::max(t10000, seconds);
        std::printf("| %s | %lld | %lld | %s | %.2f | %.3f | %lld | %.2f | %.3f |\n", in.name.c_str(), e.bars, e.bound,
                    optimum.c_str(), pct(e), std::chrono::duration<double>(t1 - t0).count(), ff.bars, pct(ff),
                    std::chrono::duration<double>(t2 - t1).count());
    }
    const int n = static_cast<int>(all.size());
    const double share = 100.0 * exact / n;
    std::printf("\n%d instances, %d with a known optimum (by construction, or a plan meeting the bound); "
                "FFD finds the optimum on %d.\n\n", n, known, ffd_exact);
    std::printf("| goal | measured | met |\n|---|---|---|\n");
    std::printf("| at most optimum + 1 on every instance (bound + 1 where unknown) | %d of %d | %s |\n", within, n,
                within == n ? "yes" : "no");
    std::printf("| exactly the optimum on at least 90 %% | %d of %d (%.0f %%) | %s |\n", exact, n, share,
                share >= 90 ? "yes" : "no");
    std::printf("| 1 000 pieces of 100 lengths in at most 0.5 s (slowest of 8) | %.3f s | %s |\n", t1000,
                t1000 <= 0.5 ? "yes" : "no");
    std::printf("| 10 000 pieces of 300 lengths in at most 3 s (slowest of 8) | %.3f s | %s |\n", t10000,
                t10000 <= 3 ? "yes" : "no");
}
