// The cutting engine on the standard one-dimensional cutting-stock
// families (read from their folder, never copied here) against plain
// first-fit decreasing; the scrap of 200 small random schedules against the
// least possible; and schedules of many distinct lengths. Prints Markdown
// tables; measures only (bench/bench.sh runs it).
//   cut_bench FOLDER [FAMILY...]   (FAMILY: a file name such as hard_ai.txt,
//                                   "random", "many" or "wide"; none: all)
#include "cutting.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <sys/resource.h>
#include <vector>

using namespace cutting;

namespace {

// A fixed start value gives the same draws on each run, so figures from two builds can be
// compared. The state must not start at zero: shifts and xors of zero stay zero, and each draw
// would then be the lowest value.
struct Rng {
    std::uint64_t s;
    std::uint64_t next() {
        s ^= s << 13; s ^= s >> 7; s ^= s << 17;
        return s;
    }
    // Both ends are included, so b must not be below a: in(100, 700) takes a remainder from 0 to
    // 600 and adds 100.
    long long in(long long a, long long b) { return a + static_cast<long long>(next() % static_cast<std::uint64_t>(b - a + 1)); }
};

// The stock and the items share one scale; the optimum is the file's own count of bars, which
// scaling leaves as it is.
struct Instance {
    std::string name;
    mm stock = 12000;
    std::vector<mm> items;
    long long optimum = 0;
};

// OR-Library layout: the count; per instance name, capacity, items, optimum, sizes.
// A capacity that divides 12 000 becomes a 12 m bar; any other is taken in mm.
std::vector<Instance> read_family(const std::string& path) {
    std::ifstream in(path);
    std::vector<Instance> out;
    long long n = 0;
    // A file that cannot be opened, or has no count, gives an empty list, which family() prints as
    // "not found".
    if (!(in >> n)) return out;
    for (long long k = 0; k < n; ++k) {
        Instance it;
        long long cap = 0, items = 0;
        if (!(in >> it.name >> cap >> items >> it.optimum)) break;
        // Sizes and capacity are multiplied alike, so the same packings fit and the optimum still
        // holds. A capacity of 150 gives scale 80, and an item of 42 becomes 3360 on a 12000 bar;
        // a capacity of 10000 does not divide 12000 and stays as it is.
        const long long scale = 12000 % cap == 0 ? 12000 / cap : 1;
        it.stock = cap * scale;
        for (long long j = 0; j < items; ++j) {
            long long v = 0;
            in >> v;
            it.items.push_back(v * scale);
        }
        out.push_back(std::move(it));
    }
    return out;
}

// Sorting brings equal lengths together, so comparing with the last group is enough: 5, 3, 5
// becomes one piece of 3 and two of 5. The list is taken by value, so the caller's order is kept.
std::vector<Piece> grouped(int d, std::vector<mm> lengths) {
    std::sort(lengths.begin(), lengths.end());
    std::vector<Piece> out;
    for (mm l : lengths) {
        if (!out.empty() && out.back().length == l) ++out.back().count;
        else out.push_back(Piece{d, l, 1, {}});
    }
    return out;
}

// Sums over the diameters of one plan; `limited` is true as soon as one diameter was limited.
struct Run { long long bars = 0, bound = 0; mm scrap = 0, bought = 0; double seconds = 0; bool limited = false; };

// CUT_WORK=N in the environment: that work limit instead of the default.
Run measure(const std::vector<Piece>& pieces, Settings s, bool engine) {
    if (const char* w = std::getenv("CUT_WORK")) s.work_limit = std::atoll(w);
    if (const char* t = std::getenv("CUT_SECONDS")) s.seconds_per_diameter = std::atof(t);
    // Only the planning call lies between the two clock readings; grouping the pieces and adding
    // up the result are not timed.
    const auto t0 = std::chrono::steady_clock::now();
    const Result r = engine ? plan(pieces, s) : first_fit_decreasing(pieces, s);
    const auto t1 = std::chrono::steady_clock::now();
    Run out;
    out.seconds = std::chrono::duration<double>(t1 - t0).count();
    for (const auto& d : r.plan.diameters) {
        out.bars += d.bars;
        // Each diameter has its own bars, so the lower bounds add up to a lower bound for the
        // whole schedule.
        out.bound += d.lower_bound;
        out.scrap += d.scrap;
        out.bought += d.bought;
        out.limited = out.limited || d.limited;
    }
    return out;
}

// For an even count this is the upper of the two middle values, so 1, 2, 3, 4 gives 3; an empty
// list gives 0.
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void family(const std::string& folder, const std::string& file) {
    const std::vector<Instance> all = read_family(folder + "/" + file);
    if (all.empty()) { std::printf("| %s | not found |\n", file.c_str()); return; }
    int at = 0, plus1 = 0, worse = 0, proven = 0, ffd_at = 0, limited = 0;
    std::vector<double> times;
    std::string missed;
    for (const Instance& in : all) {
        Settings s;
        s.stock = in.stock;
        s.lap_diameters = 0;
        // All pieces get the same diameter, so the instance stays a single cutting problem, as its
        // optimum assumes.
        const std::vector<Piece> pieces = grouped(16, in.items);
        const Run e = measure(pieces, s, true);
        const Run f = measure(pieces, s, false);
        times.push_back(e.seconds);
        // The last branch takes whatever is neither the optimum nor one above it, so a count below
        // the optimum lands in `worse` too and is told apart by its note in `missed`.
        if (e.bars == in.optimum) ++at;
        else if (e.bars == in.optimum + 1) ++plus1;
        else ++worse;
        // A result below the optimum is noted however long the text is; the names of those above
        // it stop being added once the text reaches 200 characters.
        if (e.bars < in.optimum) missed += " " + in.name + " (below the optimum!)";
        else if (e.bars > in.optimum && missed.size() < 200) missed += " " + in.name;
        // Bars equal to the lower bound mean that no plan can use fewer, whatever optimum the file
        // states. The comparison adds 0 or 1.
        proven += e.bars == e.bound;
        ffd_at += f.bars == in.optimum;
        limited += e.limited;
    }
    // Taking the largest time needs at least one entry, which the early return for an empty family
    // ensures.
    std::printf("| %s | %zu | %d | %d | %d | %d | %.3f | %.3f | %d | %d |\n", file.c_str(), all.size(), at, plus1, worse,
                proven, median(times), *std::max_element(times.begin(), times.end()), limited, ffd_at);
    // The names go to the error stream, so that standard output holds table rows only.
    if (!missed.empty()) std::fprintf(stderr, "%s: over the optimum:%s\n", file.c_str(), missed.c_str());
    std::fflush(stdout);
}

// The least scrap of any plan with the fewest bars, by trying every plan
// (a few pieces, no cut loss).
std::pair<long long, mm> least(const std::vector<mm>& pieces, mm stock, mm keep) {
    std::vector<mm> order = pieces;
    // Longest first uses up the room early, which leaves fewer branches to try; the order does not
    // change which plans can be reached.
    std::sort(order.rbegin(), order.rend());
    // One bar more than there are pieces is worse than any full plan, since a bar for each piece
    // is already enough, so the first plan found replaces it.
    std::pair<long long, mm> best{static_cast<long long>(order.size()) + 1, 0};
    std::vector<mm> room;
    // Puts piece k in each open bar that has room, then in a new bar, and goes on to piece k + 1.
    // Each change to `room` is taken back after the call, so that the next choice starts from the
    // same state.
    std::function<void(std::size_t)> place = [&](std::size_t k) {
        // Only a larger bar count is cut off. An equal count must go on, because it may still end
        // with less scrap.
        if (static_cast<long long>(room.size()) > best.first) return;
        if (k == order.size()) {
            mm scrap = 0;
            // A remainder of `keep` or more is not scrap: with keep at 1000, remainders of 400 and
            // 1500 count as 400.
            for (mm r : room) scrap += r < keep ? r : 0;
            const std::pair<long long, mm> got{static_cast<long long>(room.size()), scrap};
            // Pairs compare by bars first and scrap second, so 3 bars with 900 of scrap beat 4
            // bars with none.
            if (got < best) best = got;
            return;
        }
        for (std::size_t b = 0; b < room.size(); ++b) {
            if (room[b] < order[k]) continue;
            bool seen = false;
            // Two bars with the same room lead to the same plans, so only the first of them is
            // tried.
            for (std::size_t c = 0; c < b; ++c) seen = seen || room[c] == room[b];
            if (seen) continue;
            room[b] -= order[k];
            place(k + 1);
            room[b] += order[k];
        }
        // A new bar is tried even when an open one has room, or some plans would be missed. No
        // piece may be longer than the stock, since the room left is not checked here.
        room.push_back(stock - order[k]);
        place(k + 1);
        room.pop_back();
    };
    place(0);
    return best;
}

void random_schedules() {
    Rng g{0x9e3779b97f4a7c15ull};
    int fewest = 0, least_scrap = 0;
    mm scrap = 0, possible = 0, bought = 0, ffd_scrap = 0, ffd_bought = 0;
    std::vector<double> times;
    for (int k = 0; k < 200; ++k) {
        std::vector<mm> lengths;
        const int n = static_cast<int>(g.in(7, 11));
        // Lengths run from 1000 to 7000 mm in steps of 10. With at most 11 pieces, the search in
        // least() over all plans stays short enough to run 200 times.
        for (int j = 0; j < n; ++j) lengths.push_back(g.in(100, 700) * 10);
        Settings s;
        const std::vector<Piece> pieces = grouped(16, lengths);
        const Run e = measure(pieces, s, true);
        const Run f = measure(pieces, s, false);
        const auto best = least(lengths, s.stock, s.keep_offcut);
        times.push_back(e.seconds);
        fewest += e.bars == best.first;
        // Scrap is compared only when the bar count matches too, because least() gives the
        // smallest scrap for the fewest bars and not for other counts.
        least_scrap += e.bars == best.first && e.scrap == best.second;
        scrap += e.scrap;
        bought += e.bought;
        possible += best.second;
        ffd_scrap += f.scrap;
        ffd_bought += f.bought;
    }
    // The engine's scrap and the least possible are both divided by the length the engine bought,
    // so the two percentages can be compared directly; first-fit is divided by its own.
    std::printf("| 200 random schedules, 7-11 pieces of 1-7 m, 12 m | fewest bars %d | least scrap %d | "
                "scrap %.2f %% (least possible %.2f %%) | FFD scrap %.2f %% | worst %.3f s |\n",
                fewest, least_scrap, 100.0 * static_cast<double>(scrap) / static_cast<double>(bought),
                100.0 * static_cast<double>(possible) / static_cast<double>(bought),
                100.0 * static_cast<double>(ffd_scrap) / static_cast<double>(ffd_bought),
                *std::max_element(times.begin(), times.end()));
    std::fflush(stdout);
}

// `kinds` distinct lengths to the millimetre from `lo` to `hi` for each of
// `diameters` diameters, one to four of each, cut from `stock`.
void many(long long kinds, int diameters, mm stock, mm lo, mm hi, std::uint64_t start) {
    Rng g{start};
    std::vector<Piece> pieces;
    for (int d = 1; d <= diameters; ++d) {
        // A length drawn again adds to its count but not to the number of lengths, so the loop
        // goes on until `kinds` different ones exist. The range must hold that many or it never
        // ends: 300 to 6000 has 5701 values for the 3000 asked.
        std::map<mm, long long> count;
        while (static_cast<long long>(count.size()) < kinds) count[g.in(lo, hi)] += g.in(1, 4);
        for (const auto& [l, c] : count) pieces.push_back(Piece{d, l, c, {}});
    }
    Settings s;
    s.stock = stock;
    const Run e = measure(pieces, s, true);
    std::printf("| %lld distinct lengths %s-%s m%s, %s m stock #%llu | %lld | %lld | %s | %.3f | %s |\n", kinds,
                metres(lo).c_str(), metres(hi).c_str(),
                diameters > 1 ? (" × " + std::to_string(diameters) + " diameters").c_str() : "", metres(stock).c_str(),
                static_cast<unsigned long long>(start), e.bars, e.bound, e.bars <= e.bound + 1 ? "yes" : "no",
                e.seconds, e.limited ? "time limit" : "work");
    std::fflush(stdout);
}

// Up to `kinds` distinct lengths to the millimetre of one diameter (as
// many as the range holds), one to four of each, on 12 m stock: where the
// bound is the relaxation's, not the length's. The peak memory is the
// process's so far.
void wide(long long kinds, mm lo, mm hi, std::uint64_t start) {
    Rng g{start};
    // Without this limit the loop below could not end: 4100 to 6000 holds only 1901 lengths when
    // 3000 are asked for. The printed row shows the reduced number.
    kinds = std::min<long long>(kinds, hi - lo + 1);
    std::map<mm, long long> count;
    while (static_cast<long long>(count.size()) < kinds) {
        const mm l = g.in(lo, hi);
        // A repeated length keeps its first count, which holds each count between 1 and 4.
        if (!count.count(l)) count[l] = g.in(1, 4);
    }
    std::vector<Piece> pieces;
    for (const auto& [l, c] : count) pieces.push_back(Piece{1, l, c, {}});
    Settings s;
    const Run e = measure(pieces, s, true);
    const Run f = measure(pieces, s, false);
    rusage u{};
    // Linux gives the peak in kilobytes, hence the division by 1024 for MB. It never falls, so a
    // later row can still show the peak of an earlier one.
    getrusage(RUSAGE_SELF, &u);
    std::printf("| %lld lengths %s-%s m #%llu | %lld | %lld | %lld | %.3f | %.0f MB | %s |\n", kinds, metres(lo).c_str(),
                metres(hi).c_str(), static_cast<unsigned long long>(start), e.bars, e.bound, f.bars, e.seconds,
                static_cast<double>(u.ru_maxrss) / 1024.0, e.limited ? "time limit" : "work");
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: cut_bench FOLDER [FAMILY...]\n");
        return 2;
    }
    const std::string folder = argv[1];
    std::vector<std::string> want(argv + 2, argv + argc);
    const std::vector<std::string> files = {"binpack1.txt", "binpack3.txt", "hard_falkenauer_t.txt", "hard_scholl1.txt",
                                            "hard_scholl2.txt", "binpack11.txt", "hard_schwerin1.txt",
                                            "hard_schwerin2.txt", "hard_waescher.txt", "hard_hard28.txt",
                                            "hard_ai.txt", "hard_ani.txt"};
    // No names on the command line means everything is wanted; otherwise a name must match
    // exactly.
    auto wanted = [&](const std::string& f) { return want.empty() || std::find(want.begin(), want.end(), f) != want.end(); };
    // The heading waits for the first wanted family, so a run of "random" alone prints no empty
    // table.
    bool head = false;
    for (const auto& f : files) {
        if (!wanted(f)) continue;
        if (!head) {
            std::printf("| family | instances | at optimum | +1 | worse | proven | median s | worst s | time limit hit | FFD at optimum |\n"
                        "|---|---|---|---|---|---|---|---|---|---|\n");
            head = true;
        }
        family(folder, f);
    }
    if (wanted("random")) {
        std::printf("\n");
        random_schedules();
    }
    if (wanted("many")) {
        std::printf("\n| schedule | bars | bound | within 1 bar | s | search ended by |\n|---|---|---|---|---|---|\n");
        for (std::uint64_t s = 1; s <= 3; ++s) many(3000, 1, 12000, 300, 6000, s);
        many(100000, 1, 1000000, 1000, 200000, 7);
        many(10000, 100, 1000000, 1000, 200000, 8);
    }
    // "wide": all three sizes; "wide700" and so on: one (its peak memory alone).
    if (wanted("wide") || wanted("wide700") || wanted("wide1500") || wanted("wide3000")) {
        std::printf("\n| schedule | bars | bound | FFD bars | s | peak memory | search ended by |\n|---|---|---|---|---|---|---|\n");
        // Each size runs three length ranges with three start values, nine rows in all. A name
        // such as "wide1500" passes the check for its own size only.
        for (long long kinds : {700, 1500, 3000}) {
            if (!wanted("wide") && !wanted("wide" + std::to_string(kinds))) continue;
            for (const auto& [lo, hi] : {std::pair<mm, mm>{300, 6000}, {4100, 6000}, {2500, 4500}})
                for (std::uint64_t start = 11; start <= 13; ++start) wide(kinds, lo, hi, start);
        }
    }
}
