// Pricing: the most valuable pattern at given values of the lengths (a
// bounded knapsack), by a table over the capacity or a bounded search.
#include "engine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <numeric>

namespace cutting::engine {


// Dynamic programming over the capacity in units of the weights' common
// divisor, one bit per stage and unit to read the pattern back; a demand
// that cannot bind is an unbounded stage, the others are split into
// 1, 2, 4, ... pieces (0/1 stages). Too large a table: greedy by value per
// length, with the continuous bound as upper.
Priced price(const Problem& p, const std::vector<int>& rows, const std::vector<double>& y,
             const std::vector<long long>& d, const Stop& stop) {
    struct Stage { int item; long long times; mm w; double v; bool unbounded; };
    std::vector<Stage> stages;
    const mm cap = p.capacity();
    stop.spend(8 * static_cast<long long>(rows.size()));  // the sorts and the greedy pattern
    mm g = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (y[r] <= 1e-12) continue;
        g = std::gcd(g, p.weight(rows[r]));
    }
    Priced out;
    if (g == 0) return out;
    const mm units = cap / g;
    // A length that may repeat freely is never needed when a length no
    // longer that may also repeat freely is worth as much.
    std::vector<bool> dominated(rows.size(), false);
    {
        std::vector<std::size_t> by_weight;
        for (std::size_t r = 0; r < rows.size(); ++r)
            if (y[r] > 1e-12 && std::min<long long>(d[rows[r]], units / (p.weight(rows[r]) / g)) == units / (p.weight(rows[r]) / g))
                by_weight.push_back(r);
        std::stable_sort(by_weight.begin(), by_weight.end(),
                         [&](std::size_t a, std::size_t b) { return p.weight(rows[a]) < p.weight(rows[b]); });
        double best = -1;
        for (std::size_t r : by_weight) {
            if (y[r] <= best) dominated[r] = true;
            else best = y[r];
        }
    }
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (y[r] <= 1e-12 || dominated[r]) continue;
        const int i = rows[r];
        const mm w = p.weight(i) / g;
        const long long fit = units / w;
        const long long u = std::min<long long>(d[i], fit);
        if (u == fit) {
            stages.push_back({static_cast<int>(r), 1, w, y[r], true});
        } else {
            long long left = u;
            for (long long k = 1; left > 0; k *= 2) {
                const long long t = std::min(k, left);
                stages.push_back({static_cast<int>(r), t, w * t, y[r] * static_cast<double>(t), false});
                left -= t;
            }
        }
    }
    // Continuous bound: by value per unit, the last one in part.
    {
        std::vector<std::size_t> order(rows.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return y[a] / static_cast<double>(p.weight(rows[a])) > y[b] / static_cast<double>(p.weight(rows[b]));
        });
        double room = static_cast<double>(cap);
        double upper = 0;
        mm iroom = cap;
        Column greedy;
        double gv = 0;
        for (std::size_t r : order) {
            if (y[r] <= 1e-12) continue;
            const int i = rows[r];
            const double w = static_cast<double>(p.weight(i));
            const long long u = std::min<long long>(d[i], cap / p.weight(i));
            const double take = std::min(static_cast<double>(u), room / w);
            upper += take * y[r];
            room -= take * w;
            const long long t = std::min<long long>(u, iroom / p.weight(i));
            if (t > 0) {
                greedy.push_back({i, t});
                iroom -= t * p.weight(i);
                gv += static_cast<double>(t) * y[r];
            }
        }
        std::sort(greedy.begin(), greedy.end());
        out.column = greedy;
        out.value = gv;
        out.upper = upper;
    }
    const std::size_t width = static_cast<std::size_t>(units) + 1;
    if (static_cast<double>(stages.size()) * static_cast<double>(width) > 2.5e8) return out;
    stop.spend(static_cast<long long>(stages.size() * width / 8 + rows.size()));
    if (stop.now()) return out;

    std::vector<double> f(width, 0.0);
    const std::size_t words = (width + 63) / 64;
    std::vector<std::uint64_t> take(stages.size() * words, 0);
    for (std::size_t s = 0; s < stages.size(); ++s) {
        if ((s & 15) == 0 && stop.now()) return out;
        const Stage& st = stages[s];
        std::uint64_t* bits = take.data() + s * words;
        const std::size_t w = static_cast<std::size_t>(st.w);
        if (w >= width) continue;
        const double v = st.v;
        double* fp = f.data();
        if (st.unbounded) {
            for (std::size_t c = w; c < width; ++c) {
                const double t = fp[c - w] + v;
                if (t > fp[c] + 1e-12) { fp[c] = t; bits[c >> 6] |= std::uint64_t{1} << (c & 63); }
            }
        } else {
            for (std::size_t c = width - 1; c >= w; --c) {
                const double t = fp[c - w] + v;
                if (t > fp[c] + 1e-12) { fp[c] = t; bits[c >> 6] |= std::uint64_t{1} << (c & 63); }
                if (c == w) break;
            }
        }
    }
    std::map<int, long long> times;
    std::size_t c = width - 1;
    for (std::size_t s = stages.size(); s-- > 0;) {
        const Stage& st = stages[s];
        for (;;) {
            const std::uint64_t* bits = take.data() + s * words;
            if (!(bits[c >> 6] >> (c & 63) & 1)) break;
            times[rows[static_cast<std::size_t>(st.item)]] += st.times;
            c -= static_cast<std::size_t>(st.w);
            if (!st.unbounded) break;
        }
    }
    Column col(times.begin(), times.end());
    out.column = col;
    out.value = f[width - 1];
    out.upper = f[width - 1];
    out.exact = true;
    return out;
}

// The same by depth-first search (value per length first, a bound of the
// best value per length on the room left), up to `limit` steps: exact when
// it ends within them, and far quicker than the table while the duals are
// still far from the optimum's.
Priced search_price(const Problem& p, const std::vector<int>& rows, const std::vector<double>& y,
                    const std::vector<long long>& d, long long limit, const Stop& stop) {
    struct It { int item; mm w; double v; long long u; double ratio; };
    std::vector<It> items;
    const mm cap = p.capacity();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (y[r] <= 1e-12) continue;
        const mm w = p.weight(rows[r]);
        items.push_back({rows[r], w, y[r], std::min<long long>(d[rows[r]], cap / w), y[r] / static_cast<double>(w)});
    }
    std::stable_sort(items.begin(), items.end(), [](const It& a, const It& b) { return a.ratio > b.ratio; });
    const std::size_t n = items.size();
    std::vector<mm> lightest(n + 1, cap + 1);
    for (std::size_t k = n; k-- > 0;) lightest[k] = std::min(lightest[k + 1], items[k].w);
    std::vector<long long> take(n, 0), best_take(n, 0);
    double best = 0;
    long long steps = 0, scanned = 0;
    bool cut = false;
    // One level per length taken (not per length looked at): the depth is
    // at most the pieces of one bar.
    std::function<void(std::size_t, mm, double)> dfs = [&](std::size_t k, mm room, double val) {
        if (val > best + 1e-12) { best = val; best_take = take; scanned += static_cast<long long>(n); }
        for (std::size_t j = k; j < n && !cut; ++j) {
            ++scanned;
            if (room < lightest[j]) return;
            // Lengths come by falling value per length: none after j does better.
            if (val + static_cast<double>(room) * items[j].ratio <= best + 1e-12) return;
            if (items[j].w > room) continue;
            if (++steps > limit) { cut = true; return; }
            const It& it = items[j];
            for (long long t = std::min<long long>(it.u, room / it.w); t >= 1 && !cut; --t) {
                take[j] = t;
                dfs(j + 1, room - t * it.w, val + static_cast<double>(t) * it.v);
            }
            take[j] = 0;
        }
    };
    dfs(0, cap, 0.0);
    stop.spend(steps / 2 + scanned / 8 + 4 * static_cast<long long>(n));
    Priced out;
    std::map<int, long long> times;
    for (std::size_t k = 0; k < n; ++k)
        if (best_take[k] > 0) times[items[k].item] = best_take[k];
    out.column.assign(times.begin(), times.end());
    out.value = best;
    out.exact = !cut;
    out.upper = cut ? (n ? static_cast<double>(cap) * items[0].ratio : 0.0) : best;
    return out;
}

// The same by depth-first search, for large capacities: lengths by falling
// value per length, each
// node bounded by the continuous knapsack of the lengths after it (whole
// lengths in that order, the first that does not fit in part). With few
// pieces a bar that bound costs a few lengths and cuts nearly every branch,
// so a capacity of a million millimetres costs no more than one of a
// thousand. Up to `limit` steps: exact when it ends within them.
Priced knapsack_search(const Problem& p, const std::vector<int>& rows, const std::vector<double>& y,
                       const std::vector<long long>& d, long long limit, const Stop& stop, double floor) {
    struct It { int item; mm w; double v; long long u; double ratio; };
    std::vector<It> items;
    const mm cap = p.capacity();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (y[r] <= 1e-12) continue;
        const mm w = p.weight(rows[r]);
        const long long u = std::min<long long>(d[rows[r]], cap / w);
        if (u <= 0) continue;
        items.push_back({rows[r], w, y[r], u, y[r] / static_cast<double>(w)});
    }
    std::stable_sort(items.begin(), items.end(), [](const It& a, const It& b) {
        return a.ratio > b.ratio || (a.ratio == b.ratio && a.w > b.w);
    });
    const std::size_t n = items.size();
    std::vector<mm> lightest(n + 1, cap + 1);
    for (std::size_t k = n; k-- > 0;) lightest[k] = std::min(lightest[k + 1], items[k].w);
    std::vector<long long> take(n, 0), best_take(n, 0);
    std::vector<std::vector<long long>> found;  // each better pattern worth more than a bar
    double best = floor;  // only patterns worth more are looked for
    long long steps = 0, scanned = 0;
    bool cut = false;
    // The continuous optimum of lengths j.. in `room` (those longer than
    // all of it left out: no pattern from here holds them).
    auto bound = [&](std::size_t j, const mm room0) {
        double v = 0;
        mm room = room0;
        for (std::size_t k = j; k < n && room0 >= lightest[k] && room > 0; ++k) {
            ++scanned;
            const It& it = items[k];
            if (it.w > room0) continue;
            const long long t = std::min<long long>(it.u, room / it.w);
            v += static_cast<double>(t) * it.v;
            room -= t * it.w;
            if (t < it.u) return v + static_cast<double>(room) * it.ratio;  // the critical length in part
        }
        return v;
    };
    // Where one more piece at most fits, the best of it straight away: the
    // most valuable lengths among the lightest `q` (a few, in case some are
    // used up), by the lengths sorted by weight.
    constexpr std::size_t few = 4;
    std::vector<mm> by_weight;
    std::vector<std::array<int, few>> top(n + 1);
    {
        std::vector<std::size_t> order(n);
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return items[a].w < items[b].w; });
        top[0].fill(-1);
        for (std::size_t q = 0; q < n; ++q) {
            by_weight.push_back(items[order[q]].w);
            auto t = top[q];
            int c = static_cast<int>(order[q]);
            for (std::size_t s = 0; s < few && c >= 0; ++s)
                if (t[s] < 0 || items[static_cast<std::size_t>(c)].v > items[static_cast<std::size_t>(t[s])].v) std::swap(t[s], c);
            top[q + 1] = t;
        }
        scanned += static_cast<long long>(n) * 4;
    }
    struct Dfs {
        const std::vector<It>& items;
        const std::vector<mm>& by_weight;
        const std::vector<std::array<int, few>>& top;
        const std::vector<mm>& lightest;
        std::vector<long long>& take;
        std::vector<long long>& best_take;
        std::vector<std::vector<long long>>& found;
        double& best;
        long long& steps;
        long long& scanned;
        bool& cut;
        long long limit;
        const decltype(bound)& lp;
        // One level per length taken: the depth is at most the pieces of one bar.
        void go(std::size_t k, mm room, double val) {
            if (val > best + 1e-12) {
                best = val;
                best_take = take;
                if (val > 1 + 1e-9 && found.size() < 64) found.push_back(take);
                scanned += static_cast<long long>(items.size()) / 8 + 1;
            }
            if (room < 2 * lightest[0] && one_more(room, val)) return;
            // The continuous fill of the lengths j.. that fit: [j, e) whole,
            // e in part; moved along with j, so a node costs its lengths once.
            const std::size_t n = items.size();
            std::size_t e = k;
            mm used = 0;
            double whole = 0;
            for (std::size_t j = k; j < n && !cut; ++j) {
                ++scanned;
                if (room < lightest[j]) return;
                const It& it = items[j];
                if (it.w > room) continue;
                if (e <= j) { e = j; used = 0; whole = 0; }
                while (e < n) {
                    const It& f = items[e];
                    ++scanned;
                    if (f.w > room) { ++e; continue; }
                    if (used + f.u * f.w > room) break;
                    used += f.u * f.w;
                    whole += static_cast<double>(f.u) * f.v;
                    ++e;
                }
                const double bound = whole + (e < n ? static_cast<double>(room - used) * items[e].ratio : 0.0);
                // The bound falls as j grows: nothing later can beat the best.
                if (val + bound <= best + 1e-12) return;
                if (++steps > limit) { cut = true; return; }
                for (long long t = std::min<long long>(it.u, room / it.w); t >= 1 && !cut; --t) {
                    take[j] = t;
                    go(j + 1, room - t * it.w, val + static_cast<double>(t) * it.v);
                }
                take[j] = 0;
                if (j < e) {
                    used -= it.u * it.w;
                    whole -= static_cast<double>(it.u) * it.v;
                }
            }
        }
        // False when the few best lengths that fit are all used up.
        bool one_more(mm room, double val) {
            ++steps;
            const auto pos = static_cast<std::size_t>(std::upper_bound(by_weight.begin(), by_weight.end(), room) - by_weight.begin());
            scanned += 8;
            for (int c : top[pos]) {
                if (c < 0) return true;
                const It& it = items[static_cast<std::size_t>(c)];
                if (take[static_cast<std::size_t>(c)] >= it.u) continue;
                const bool better = val + it.v > best + 1e-12, worth = better && val + it.v > 1 + 1e-9 && found.size() < 64;
                if (better || worth) {
                    ++take[static_cast<std::size_t>(c)];
                    if (better) { best = val + it.v; best_take = take; }
                    if (worth) found.push_back(take);
                    --take[static_cast<std::size_t>(c)];
                    scanned += static_cast<long long>(items.size()) / 4 + 1;
                }
                return true;
            }
            return pos == 0;
        }
    } dfs{items, by_weight, top, lightest, take, best_take, found, best, steps, scanned, cut, limit, bound};
    dfs.go(0, cap, 0.0);
    stop.spend(steps + scanned / 4 + 4 * static_cast<long long>(n));
    Priced out;
    auto column = [&](const std::vector<long long>& t) {
        std::map<int, long long> times;
        for (std::size_t k = 0; k < n; ++k)
            if (t[k] > 0) times[items[k].item] = t[k];
        return Column(times.begin(), times.end());
    };
    out.column = column(best_take);
    for (const auto& t : found) out.more.push_back(column(t));
    stop.spend(static_cast<long long>(found.size() * n) / 8);
    out.value = best;
    out.exact = !cut;
    out.upper = cut ? std::max(best, bound(0, cap)) : best;
    return out;
}



// The same by dynamic programming over the lengths, keeping only the
// patterns no other beats (lighter and worth as much or more): at values
// near the lengths' share of a bar, few patterns stay, whatever the
// capacity. Lengths are taken by falling value per length, and a pattern
// that cannot beat the best with the room it has left at that value is
// dropped. Exact unless it takes more than `limit` steps.
Priced pareto_price(const Problem& p, const std::vector<int>& rows, const std::vector<double>& y,
                    const std::vector<long long>& d, long long limit, const Stop& stop, double floor) {
    struct Stage { int item; long long times; mm w; double v; double ratio; };
    std::vector<Stage> stages;
    const mm cap = p.capacity();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (y[r] <= 1e-12) continue;
        const int i = rows[r];
        const mm w = p.weight(i);
        long long left = std::min<long long>(d[i], cap / w);
        for (long long k = 1; left > 0; k *= 2) {
            const long long t = std::min(k, left);
            stages.push_back({i, t, w * t, y[r] * static_cast<double>(t), y[r] / static_cast<double>(w)});
            left -= t;
        }
    }
    std::stable_sort(stages.begin(), stages.end(), [](const Stage& a, const Stage& b) { return a.ratio > b.ratio; });
    // The continuous fill of the stages after s in `room`: by the sums of
    // the weights and values before each stage.
    std::vector<mm> wsum(stages.size() + 1, 0);
    std::vector<double> vsum(stages.size() + 1, 0);
    for (std::size_t s = 0; s < stages.size(); ++s) {
        wsum[s + 1] = wsum[s] + stages[s].w;
        vsum[s + 1] = vsum[s] + stages[s].v;
    }
    auto fill = [&](std::size_t s, mm room) {
        // Stages s+1 .. k-1 whole, k in part.
        const mm reach = wsum[s + 1] + room;
        const std::size_t k = static_cast<std::size_t>(std::upper_bound(wsum.begin() + static_cast<std::ptrdiff_t>(s + 1), wsum.end(), reach) - wsum.begin()) - 1;
        double v = vsum[k] - vsum[s + 1];
        if (k < stages.size()) v += static_cast<double>(reach - wsum[k]) * stages[k].ratio;
        return v;
    };
    struct State { mm w; double v; int chain; };
    struct Link { int stage; int prev; };
    std::vector<State> list{{0, 0.0, -1}}, shifted, merged;
    std::vector<Link> links;
    double best = floor;
    int best_chain = -2;  // none found over the floor
    long long work = 0;
    bool cut = false;
    for (std::size_t s = 0; s < stages.size() && !cut; ++s) {
        const Stage& st = stages[s];
        shifted.clear();
        for (const State& x : list) {
            if (x.w + st.w > cap) break;
            shifted.push_back({x.w + st.w, x.v + st.v, x.chain});
        }
        merged.clear();
        std::size_t a = 0, b = 0;
        double last = -1;
        while (a < list.size() || b < shifted.size()) {
            const bool take_b = a == list.size() || (b < shifted.size() && (shifted[b].w < list[a].w ||
                                                     (shifted[b].w == list[a].w && shifted[b].v > list[a].v)));
            State x = take_b ? shifted[b++] : list[a++];
            if (x.v <= last + 1e-12) continue;  // a lighter one is worth as much
            if (x.v <= best + 1e-12 && x.v + fill(s, cap - x.w) <= best + 1e-12) continue;
            if (take_b) {
                links.push_back({static_cast<int>(s), x.chain});
                x.chain = static_cast<int>(links.size()) - 1;
            }
            if (x.v > best + 1e-12) { best = x.v; best_chain = x.chain; }
            last = x.v;
            merged.push_back(x);
        }
        list.swap(merged);
        work += static_cast<long long>(list.size() + shifted.size());
        cut = work > limit || ((s & 15) == 0 && stop.now());
    }
    stop.spend(work + static_cast<long long>(stages.size()) * 4);
    if (std::getenv("CUT_DEBUG2")) std::fprintf(stderr, "pareto stages=%zu work=%lld list=%zu cut=%d best=%.6f floor=%.6f\n", stages.size(), work, list.size(), cut, best, floor);
    std::map<int, long long> times;
    for (int c = best_chain; c >= 0; c = links[static_cast<std::size_t>(c)].prev) {
        const Stage& st = stages[static_cast<std::size_t>(links[static_cast<std::size_t>(c)].stage)];
        times[st.item] += st.times;
    }
    Priced out;
    out.column.assign(times.begin(), times.end());
    out.value = best_chain == -2 ? 0 : best;
    out.upper = cut ? std::max(best, static_cast<double>(cap) * stages.front().ratio) : best;
    out.exact = !cut;
    return out;
}

}  // namespace cutting::engine
