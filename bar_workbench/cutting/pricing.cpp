// Pricing: the most valuable pattern at given values of the lengths (a
// bounded knapsack), by a table over the capacity or a bounded search.
#include "engine.h"

#include <algorithm>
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
    std::vector<int> earlier;  // the best before, worth more than the floor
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
            if (x.v > best + 1e-12) {
                if (best_chain >= 0 && earlier.size() < 8) earlier.push_back(best_chain);
                best = x.v;
                best_chain = x.chain;
            }
            last = x.v;
            merged.push_back(x);
        }
        list.swap(merged);
        work += static_cast<long long>(list.size() + shifted.size());
        cut = work > limit || ((s & 15) == 0 && stop.now());
    }
    stop.spend(work + static_cast<long long>(stages.size()) * 4);
    auto column = [&](int chain) {
        std::map<int, long long> times;
        for (int c = chain; c >= 0; c = links[static_cast<std::size_t>(c)].prev) {
            const Stage& st = stages[static_cast<std::size_t>(links[static_cast<std::size_t>(c)].stage)];
            times[st.item] += st.times;
        }
        return Column(times.begin(), times.end());
    };
    Priced out;
    out.column = column(best_chain);
    if (floor >= 1)
        for (int c : earlier) out.more.push_back(column(c));
    out.value = best_chain == -2 ? 0 : best;
    out.upper = cut ? std::max(best, static_cast<double>(cap) * stages.front().ratio) : best;
    out.exact = !cut;
    return out;
}

}  // namespace cutting::engine
