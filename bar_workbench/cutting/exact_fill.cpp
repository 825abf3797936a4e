// Bars filled exactly, one after another: for schedules of many distinct
// lengths to the millimetre, where nearly every bar can be cut without an
// offcut, so that a plan within a bar of the length bound is there to find.
#include "engine.h"

#include <algorithm>

namespace cutting::engine {

namespace {

// Each bar: the longest pieces left while the room stays over twice the
// longest piece left, then the rest closed by one, two or three pieces that
// fill it to the millimetre where such are left (found by halving on the
// weights), else the longest that fits, and again a few times.
std::optional<Packing> bar_by_bar(const Problem& p, std::vector<long long> d, const Stop& stop) {
    const mm cap = p.capacity();
    const int m = p.size();
    if (m == 0) return std::nullopt;
    // The first index whose weight is at most `w`, by halving (weights
    // fall with the index and are distinct, as the lengths are).
    const auto fitting = [&](mm w) {
        int lo = 0, hi = m;
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (p.weight(mid) > w) lo = mid + 1;
            else hi = mid;
        }
        return lo;
    };
    // The length of a weight.
    const auto at = [&](mm w) {
        const int i = fitting(w);
        return i < m && p.weight(i) == w ? i : -1;
    };
    // Two pieces left (besides one of `taken`) that fill `room` exactly,
    // the most even pair first: a long piece closed by two middle ones keeps
    // the short pieces for the bars of four (closed by a short one, the
    // middle pieces were left three to a bar, well short of full). A few
    // tries only, so that three pieces get theirs.
    const auto pair_for = [&](mm room, int taken, long long& tries) -> std::pair<int, int> {
        const auto left_of = [&](int i) { return d[static_cast<std::size_t>(i)] - (i == taken ? 1 : 0); };
        for (int i = fitting(room / 2); i < m && tries < 1000; ++i) {
            ++tries;
            if (left_of(i) <= 0) continue;
            const int j = at(room - p.weight(i));
            if (j < 0) continue;
            if (left_of(j) - (j == i ? 1 : 0) <= 0) continue;
            return {j, i};
        }
        return {-1, -1};
    };
    long long left = 0;
    for (int i = 0; i < m; ++i) left += d[static_cast<std::size_t>(i)];
    int top = 0;  // the longest length left
    Packing out;
    long long steps = 0, bars = 0;
    while (left > 0) {
        if ((++bars & 63) == 0) {
            stop.spend(steps * 4);
            steps = 0;
            if (stop.now()) return std::nullopt;
        }
        while (top < m && d[static_cast<std::size_t>(top)] == 0) ++top;
        std::vector<int> bar;
        mm room = cap;
        auto cut = [&](int i) {
            bar.push_back(i);
            --d[static_cast<std::size_t>(i)];
            --left;
            room -= p.weight(i);
        };
        // The longest first, while the room left is wide enough to close.
        for (int i = top; i < m && left > 0;) {
            ++steps;
            if (d[static_cast<std::size_t>(i)] == 0 || p.weight(i) > room) { ++i; continue; }
            if (room - p.weight(i) < 2 * p.weight(top) && !bar.empty()) break;
            cut(i);
            while (top < m && d[static_cast<std::size_t>(top)] == 0) ++top;
        }
        // Closed to the millimetre by one piece, else by two, else by
        // three, else the longest that fits, and again.
        for (int tries_left = 3; left > 0 && room > 0;) {
            int one = at(room);
            if (one >= 0 && d[static_cast<std::size_t>(one)] > 0) { cut(one); break; }
            long long tries = 0;
            std::pair<int, int> two = tries_left > 0 ? pair_for(room, -1, tries) : std::pair<int, int>{-1, -1};
            int first = -1;
            // Three: the longest first piece whose rest two close.
            for (int k = fitting(room); tries_left > 0 && two.first < 0 && k < m && tries < 2000; ++k) {
                ++tries;
                if (d[static_cast<std::size_t>(k)] == 0) continue;
                const mm rest = room - p.weight(k);
                if (rest < 2 * p.weight(m - 1)) continue;
                if (rest > 2 * p.weight(top)) break;
                two = pair_for(rest, k, tries);
                if (two.first >= 0) first = k;
            }
            steps += tries;
            if (two.first >= 0) {
                if (first >= 0) cut(first);
                cut(two.first);
                cut(two.second);
                break;
            }
            --tries_left;
            int longest = -1;
            for (int i = top; i < m; ++i, ++steps)
                if (d[static_cast<std::size_t>(i)] > 0 && p.weight(i) <= room) { longest = i; break; }
            if (longest < 0) break;
            cut(longest);
        }
        if (bar.empty()) return std::nullopt;  // nothing fits a bar (never: check() refuses it)
        std::sort(bar.begin(), bar.end());
        Column c;
        for (int i : bar) {
            if (!c.empty() && c.back().first == i) ++c.back().second;
            else c.push_back({i, 1});
        }
        ++out[c];
    }
    stop.spend(steps * 4);
    return out;
}

}  // namespace

std::optional<Packing> fill_exactly(const Problem& p, std::vector<long long> d, const Stop& stop) {
    return bar_by_bar(p, std::move(d), stop);
}

}  // namespace cutting::engine
