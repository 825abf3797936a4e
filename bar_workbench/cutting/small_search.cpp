// A few pieces: every way to cut them from the kinds of bar on hand, the
// best by the whole objective (least cost, then least scrap, then the
// longest offcuts kept, then the fewest patterns).
#include "engine.h"

#include <algorithm>
#include <functional>

namespace cutting::engine {

namespace {

struct Score {
    double cost = 0;
    mm scrap = 0;
    std::vector<mm> kept;  // longest first
    std::size_t patterns = 0;
};

// True when `a` is the better plan.
bool better(const Score& a, const Score& b) {
    if (a.cost != b.cost) return a.cost < b.cost;
    if (a.scrap != b.scrap) return a.scrap < b.scrap;
    if (a.kept != b.kept) return std::lexicographical_compare(b.kept.begin(), b.kept.end(), a.kept.begin(), a.kept.end());
    return a.patterns < b.patterns;
}

}  // namespace

std::optional<std::vector<Bar>> best_small(const std::vector<mm>& pieces, const std::vector<BarKind>& kinds,
                                           mm kerf, mm keep_offcut, const Stop& stop) {
    std::vector<mm> order = pieces;
    std::sort(order.rbegin(), order.rend());
    const std::size_t n = order.size();
    // Cheapest steel per millimetre of the kinds that cost anything, and
    // the room of the free ones: what the pieces left must cost at least.
    double per_mm = -1;
    mm free_room = 0;
    for (const BarKind& k : kinds) {
        if (k.cost <= 0) {
            free_room += (k.length + kerf) * std::max<long long>(0, std::min<long long>(k.available < 0 ? static_cast<long long>(n) : k.available, static_cast<long long>(n)));
            continue;
        }
        const double c = k.cost / static_cast<double>(k.length + kerf);
        if (per_mm < 0 || c < per_mm) per_mm = c;
    }
    if (per_mm < 0) per_mm = 0;
    std::vector<mm> after(n + 1, 0);  // weight of the pieces from k on
    for (std::size_t k = n; k-- > 0;) after[k] = after[k + 1] + order[k] + kerf;

    std::vector<Bar> bars, best_bars;
    std::vector<mm> room;
    std::vector<long long> used(kinds.size(), 0);
    std::optional<Score> best;
    double cost = 0;
    bool cut = false;
    long long nodes = 0;

    auto score = [&]() {
        Score s;
        s.cost = cost;
        std::vector<std::pair<int, std::vector<mm>>> seen;
        for (std::size_t b = 0; b < bars.size(); ++b) {
            const mm length = kinds[static_cast<std::size_t>(bars[b].kind)].length;
            mm sum = 0;
            for (mm c : bars[b].cuts) sum += c;
            const mm left = length - sum;
            const mm offcut = std::max<mm>(0, left - static_cast<mm>(bars[b].cuts.size()) * kerf);
            s.scrap += left - offcut;
            if (offcut < keep_offcut) s.scrap += offcut;
            else if (offcut > 0) s.kept.push_back(offcut);
            std::pair<int, std::vector<mm>> key{bars[b].kind, bars[b].cuts};
            if (std::find(seen.begin(), seen.end(), key) == seen.end()) seen.push_back(std::move(key));
        }
        std::sort(s.kept.rbegin(), s.kept.rend());
        s.patterns = seen.size();
        return s;
    };

    // One level per piece.
    std::function<void(std::size_t)> place = [&](std::size_t k) {
        if (cut) return;
        if ((++nodes & 255) == 0) {
            stop.spend(256 * static_cast<long long>(n));
            if (stop.now()) { cut = true; return; }
        }
        if (best) {
            mm open = 0;
            for (mm r : room) open += r;
            const mm need = std::max<mm>(0, after[k] - open - free_room);
            if (cost + per_mm * static_cast<double>(need) > best->cost * (1 + 1e-12)) return;
        }
        if (k == n) {
            Score s = score();
            if (!best || better(s, *best)) { best = std::move(s); best_bars = bars; }
            return;
        }
        const mm w = order[k] + kerf;
        for (std::size_t b = 0; b < bars.size(); ++b) {
            if (room[b] < w) continue;
            // Bars of one kind with the same room left are alike: one of them.
            bool alike = false;
            for (std::size_t c = 0; c < b && !alike; ++c) alike = bars[c].kind == bars[b].kind && room[c] == room[b];
            if (alike) continue;
            room[b] -= w;
            bars[b].cuts.push_back(order[k]);
            place(k + 1);
            bars[b].cuts.pop_back();
            room[b] += w;
        }
        for (std::size_t t = 0; t < kinds.size(); ++t) {
            const BarKind& kind = kinds[t];
            if (kind.length + kerf < w || (kind.available >= 0 && used[t] >= kind.available)) continue;
            ++used[t];
            cost += kind.cost;
            bars.push_back(Bar{static_cast<int>(t), {order[k]}});
            room.push_back(kind.length + kerf - w);
            place(k + 1);
            room.pop_back();
            bars.pop_back();
            cost -= kind.cost;
            --used[t];
        }
    };
    place(0);
    stop.spend((nodes & 255) * static_cast<long long>(n));
    if (cut || !best) return std::nullopt;
    return best_bars;
}

}  // namespace cutting::engine
