// The fewest bars of one stock length: first-fit decreasing, the
// relaxation rounded and repaired, a dive that solves the relaxation again
// at every node, and a bar-by-bar search of what is left (fill.cpp).
#include "engine.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>

namespace cutting::engine {

namespace {

// The work of the bar-by-bar search that plans the rest at each node of
// the dive.
constexpr long long finish_work = 1500000;
// A rest of more bars is left to the dive.
constexpr long long finish_bars = 400;

}  // namespace

long long bars_of(const Packing& p) {
    long long n = 0;
    for (const auto& [c, k] : p) n += k;
    return n;
}


// First-fit decreasing on demands: the bar FFD fills next takes, longest
// first, as many of each length as fit; the same bar repeats until a demand
// runs short, so a count of a billion costs no more than a count of one.
// The next length that fits is found by halving among those still asked,
// so a million distinct lengths cost no more than a few passes over them.
Packing ffd(const Problem& p, std::vector<long long> d) {
    Packing out;
    const int m = p.size();
    std::set<int> asked;
    for (int i = 0; i < m; ++i)
        if (d[i] > 0) asked.insert(asked.end(), i);
    // The first index whose weight is at most `room` (weights fall).
    auto first_fitting = [&](mm room) {
        int lo = 0, hi = m;
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (p.weight(mid) <= room) hi = mid;
            else lo = mid + 1;
        }
        return lo;
    };
    while (!asked.empty()) {
        Column c;
        mm room = p.capacity();
        for (auto it = asked.lower_bound(first_fitting(room)); it != asked.end();
             it = asked.lower_bound(std::max(*it + 1, first_fitting(room)))) {
            const int i = *it;
            const long long t = std::min<long long>(d[i], room / p.weight(i));
            c.push_back({i, t});
            room -= t * p.weight(i);
        }
        if (c.empty()) break;  // nothing fits a bar (never: check() refuses it)
        long long k = d[c[0].first] / c[0].second;
        for (const auto& [i, t] : c) k = std::min(k, d[i] / t);
        for (const auto& [i, t] : c) {
            d[i] -= k * t;
            if (d[i] == 0) asked.erase(i);
        }
        out[c] += k;
    }
    return out;
}

// Cuts `k` bars of pattern `col`, never more pieces than are still asked:
// a bar whose pieces run short is cut with fewer.
void apply(const Column& col, long long k, std::vector<long long>& d, Packing& out) {
    while (k > 0) {
        Column c;
        for (const auto& [i, t] : col)
            if (d[i] > 0) c.push_back({i, std::min(t, d[i])});
        if (c.empty()) return;
        long long reps = k;
        for (const auto& [i, t] : c) reps = std::min(reps, d[i] / t);
        for (const auto& [i, t] : c) d[i] -= reps * t;
        out[c] += reps;
        k -= reps;
    }
}

void merge(Packing& into, const Packing& from) {
    for (const auto& [c, k] : from) into[c] += k;
}

Packing fullest_first(const Problem& p, std::vector<long long> d, const Stop& stop) {
    Packing out;
    for (;;) {
        std::vector<int> rows;
        std::vector<double> y;
        for (int i = 0; i < p.size(); ++i)
            if (d[i] > 0) {
                rows.push_back(i);
                y.push_back(static_cast<double>(p.weight(i)) / static_cast<double>(p.capacity()));
            }
        if (rows.empty()) break;
        if (stop.now()) {
            merge(out, ffd(p, d));
            break;
        }
        const Priced pr = price(p, rows, y, d, stop);
        if (pr.column.empty()) {
            merge(out, ffd(p, d));
            break;
        }
        long long k = d[pr.column[0].first] / pr.column[0].second;
        for (const auto& [i, t] : pr.column) k = std::min(k, d[i] / t);
        if (k <= 0) {
            merge(out, ffd(p, d));
            break;
        }
        for (const auto& [i, t] : pr.column) d[i] -= k * t;
        out[pr.column] += k;
    }
    return out;
}

namespace {

mm offcut_of(const Problem& p, const Column& c) {
    mm used = 0;
    long long cuts = 0;
    for (const auto& [i, t] : c) { used += p.length[static_cast<std::size_t>(i)] * t; cuts += t; }
    return std::max<mm>(0, p.stock - used - static_cast<mm>(cuts) * p.kerf);
}

mm scrap_of(const Problem& p, const Packing& packing, mm keep) {
    mm s = 0;
    for (const auto& [c, k] : packing) {
        const mm o = offcut_of(p, c);
        if (o < keep) s += o * k;
    }
    return s;
}

}  // namespace

Packing less_scrap(const Problem& p, const Packing& packing, mm keep, const Stop& stop) {
    // The bars whose offcuts are scrap, cut again fullest first: their
    // short offcuts gather into fewer, longer ones.
    std::vector<long long> d(p.length.size(), 0);
    Packing rest, scrappy;
    long long bars = 0;
    for (const auto& [c, k] : packing) {
        const mm o = offcut_of(p, c);
        if (o > 0 && o < keep) {
            for (const auto& [i, t] : c) d[static_cast<std::size_t>(i)] += t * k;
            scrappy[c] += k;
            bars += k;
        } else {
            rest[c] += k;
        }
    }
    if (bars < 2 || stop.now()) return packing;
    const Packing again = fullest_first(p, d, stop);
    if (bars_of(again) > bars || scrap_of(p, again, keep) >= scrap_of(p, scrappy, keep)) return packing;
    merge(rest, again);
    return rest;
}

namespace {

// The search from one node of the dive: the pieces still asked `d`, the bars
// fixed so far and the relaxation of the rest.
class Dive {
public:
    Dive(const Problem& p, const Stop& stop, Pool& pool, Solved& out) : p_(p), stop_(stop), pool_(pool), out_(out) {
        best_ = bars_of(out.packing);
    }
    long long best() const { return best_; }
    bool done() const { return best_ <= out_.bound; }
    // Only patterns that waste no more than a plan meeting the bound can
    // (every bar full where the bound is the total length).
    bool tight = false;

    // Down the most promising child first; up to `detours` times another.
    bool down(const std::vector<long long>& d, const Packing& fixed, const Relaxation& r, int detours, int depth) {
        if (done()) return true;
        if (stop_.now()) return false;
        const long long fixed_bars = bars_of(fixed);
        finish(d, fixed, r);
        if (done()) return true;
        bool left = false;
        for (long long v : d) left = left || v > 0;
        if (!left || fixed_bars + 1 >= best_ || r.x.empty()) return false;
        // What the bars left to meet the bound may still waste.
        wide slack = static_cast<wide>(out_.bound - fixed_bars) * p_.capacity();
        for (int i = 0; i < p_.size(); ++i) slack -= static_cast<wide>(p_.weight(i)) * d[static_cast<std::size_t>(i)];
        if (tight && slack < 0) return false;
        auto fits = [&](const Column& c) {
            if (!tight) return true;
            mm w = 0;
            for (const auto& [i, t] : c) w += p_.weight(i) * std::min(t, d[static_cast<std::size_t>(i)]);
            return p_.capacity() - w <= slack;
        };
        // Every pattern of the relaxation rounded down at once, while that
        // keeps the bound.
        {
            std::vector<long long> d2 = d;
            Packing f2 = fixed;
            bool any = false;
            for (const auto& [c, x] : r.x) {
                const long long k = static_cast<long long>(std::floor(x + 1e-9));
                if (k <= 0 || !fits(c)) continue;
                apply(c, k, d2, f2);
                any = true;
            }
            if (any) {
                const Relaxation r2 = relax(p_, d2, pool_, stop_);
                if (bars_of(f2) + ceil_bound(r2.bound) <= out_.bound) {
                    if (down(d2, f2, r2, detours, depth + 1)) return true;
                    if (detours <= 0 || stop_.now()) return false;
                    --detours;
                }
            }
        }
        // One bar of one of the largest patterns: the children by the bars
        // their rest still needs.
        struct Child { std::vector<long long> d; Packing fixed; Relaxation r; long long need; };
        std::vector<Child> children;
        std::size_t tried = 0;
        for (std::size_t k = 0; k < r.x.size() && tried < 6 && !stop_.now(); ++k) {
            if (!fits(r.x[k].first)) continue;
            ++tried;
            Child ch{d, fixed, {}, 0};
            apply(r.x[k].first, 1, ch.d, ch.fixed);
            ch.r = relax(p_, ch.d, pool_, stop_);
            ch.need = fixed_bars + 1 + ceil_bound(ch.r.bound);
            if (ch.need >= best_) continue;
            children.push_back(std::move(ch));
            if (children.back().need <= out_.bound && detours == 0) break;
        }
        std::stable_sort(children.begin(), children.end(), [](const Child& a, const Child& b) { return a.need < b.need; });
        for (std::size_t k = 0; k < children.size(); ++k) {
            if (k > 0) {
                if (detours <= 0 || stop_.now() || children[k].need >= best_) return false;
                --detours;
            }
            if (down(children[k].d, children[k].fixed, children[k].r, detours, depth + 1)) return true;
        }
        return false;
    }

private:
    // The rest planned directly: first-fit decreasing, fullest bar first
    // and, when that may still save a bar, the bar-by-bar search.
    void finish(const std::vector<long long>& d, const Packing& fixed, const Relaxation& r) {
        const long long fixed_bars = bars_of(fixed);
        Packing rest = ffd(p_, d);
        stop_.spend(static_cast<long long>(rest.size() + fixed.size()) * 64 + p_.size());
        if (bars_of(rest) > 1 && bars_of(rest) <= 400 && fixed_bars + bars_of(rest) < best_) {
            Packing full = fullest_first(p_, d, stop_);
            if (bars_of(full) < bars_of(rest)) rest = std::move(full);
        }
        const long long room = std::min(bars_of(rest), best_ - fixed_bars) - 1;
        if (fixed_bars + bars_of(rest) > out_.bound && std::max<long long>(1, ceil_bound(r.bound)) <= room &&
            bars_of(rest) <= finish_bars) {
            const Stop part = stop_.part(finish_work);
            std::optional<Packing> exact = fill(p_, d, room, part, r.x);
            stop_.take(part);
            if (exact) rest = std::move(*exact);
        }
        if (fixed_bars + bars_of(rest) < best_) {
            best_ = fixed_bars + bars_of(rest);
            out_.packing = fixed;
            merge(out_.packing, rest);
        }
    }

    const Problem& p_;
    const Stop& stop_;
    Pool& pool_;
    Solved& out_;
    long long best_ = 0;
};

// A dive that solves the relaxation again at every node: the patterns it
// cuts a bar or more of are fixed at once (the rest of its solution stays a
// solution of the rest), then one bar of a pattern it cuts a part of, most
// first, and the relaxation of the pieces left solved again, from the
// patterns and the duals of the node above (few pivots). A child whose
// fixed bars and rounded-up bound of the rest exceed the bars sought is not
// entered. Backtracking is by limited discrepancy: each sibling taken in
// place of the first costs one, and the patterns tried at a node are not
// tried there again. A rest of a few bars is searched bar by bar (fill.cpp),
// which also shows where none fits.
class Rounding {
public:
    Rounding(const Problem& p, const Stop& stop, Solved& out, long long& best, bool fullest)
        : p_(p), stop_(stop), out_(out), best_(best), fullest_(fullest) {}
    bool done() const { return best_ <= out_.bound; }

    // Down from the root's relaxation with `allowed` discrepancies; true
    // when it found a plan of fewer bars.
    bool run(const Relaxation& root, int allowed) {
        cut_short_ = false;
        return node(p_.demand, {}, root.x, root.duals, root.bound, allowed);
    }
    // Some child was left untried for want of discrepancies (more may
    // find one).
    bool cut_short() const { return cut_short_; }

private:
    // A rest of at most this many bars is searched bar by bar, within this
    // work.
    static constexpr long long rest_bars = 12;
    static constexpr long long rest_work = 400000;
    // Children entered at one node, and relaxations solved to find them.
    static constexpr std::size_t most_children = 4;
    static constexpr std::size_t most_relaxed = 8;

    struct Child {
        std::vector<long long> d;
        Packing fixed;
        Relaxation r;
    };

    bool node(std::vector<long long> d, Packing fixed, const std::vector<std::pair<Column, double>>& x,
              const std::vector<double>& duals, double bound, int allowed) {
        if (done()) return true;
        if (stop_.now()) return false;
        // (The bound rounded before the bars are taken off: what would be
        // left of a whole one is rounding noise.)
        long long need = rounded(bound);
        std::vector<std::pair<Column, double>> frac;
        for (const auto& [c, v] : x) {
            const long long k = static_cast<long long>(std::floor(v + 1e-6));
            if (k > 0) {
                apply(c, k, d, fixed);
                need -= k;
            }
            if (v - static_cast<double>(k) > 1e-6) frac.push_back({c, v - static_cast<double>(k)});
        }
        const long long fixed_bars = bars_of(fixed);
        // The bars sought: the bound (a plan of fewer bars than so far is
        // kept on the way).
        const long long target = std::min(best_ - 1, out_.bound);
        long long pieces = 0;
        for (long long v : d) pieces += v;
        stop_.spend(static_cast<long long>(d.size() + fixed.size() + x.size()) * 8);
        if (pieces == 0) return keep(fixed, {});
        if (fixed_bars + need > target) return false;
        {
            Packing rest = ffd(p_, d);
            stop_.spend(static_cast<long long>(rest.size()) * 64 + p_.size());
            if (fixed_bars + bars_of(rest) < best_) keep(fixed, rest);
            if (fixed_bars + bars_of(rest) <= target) return true;
        }
        if (target - fixed_bars <= rest_bars) {
            const Stop part = stop_.part(rest_work);
            std::optional<Packing> rest = fill(p_, d, target - fixed_bars, part, frac);
            stop_.take(part);
            if (rest) return keep(fixed, *rest);
            if (!part.out_of_work()) return false;  // tried in full: none fits
        }
        // The patterns cut most of first or, the other way, the fullest
        // (by their part and twice how full they are).
        {
            std::vector<std::pair<double, std::size_t>> order;
            for (std::size_t k = 0; k < frac.size(); ++k) {
                mm used = 0;
                for (const auto& [i, t] : frac[k].first) used += p_.weight(i) * std::min(t, d[static_cast<std::size_t>(i)]);
                const double fill = static_cast<double>(used) / static_cast<double>(p_.capacity());
                order.push_back({-(frac[k].second + (fullest_ ? 2 * fill : 0.0)), k});
            }
            std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
            std::vector<std::pair<Column, double>> sorted;
            for (const auto& [key, k] : order) sorted.push_back(std::move(frac[k]));
            frac = std::move(sorted);
        }
        // One bar of pattern k; its rest relaxed from the other patterns of
        // this node and its duals. Nothing when the bound rules it out.
        auto child = [&](std::size_t k) -> std::optional<Child> {
            Child ch{d, fixed, {}};
            stop_.spend(static_cast<long long>(d.size() + fixed.size() + frac.size()) * 8);
            apply(frac[k].first, 1, ch.d, ch.fixed);
            // (A pool of its own: the shared one would only be projected
            // onto the rows again at every node.)
            Pool warm;
            for (std::size_t j = 0; j < frac.size(); ++j)
                if (j != k) warm.start.push_back(frac[j].first);
            warm.duals = duals;
            ch.r = relax(p_, ch.d, warm, stop_);
            if (fixed_bars + 1 + rounded(ch.r.bound) > target) return std::nullopt;
            return ch;
        };
        std::size_t next = 0;
        for (std::size_t tried = 0; tried < most_children; ++tried) {
            if (done()) return true;
            if (stop_.now()) return false;
            std::optional<Child> ch;
            while (!ch && next < frac.size() && next < most_relaxed && !stop_.now()) ch = child(next++);
            if (!ch) break;
            if (tried > static_cast<std::size_t>(allowed)) {
                cut_short_ = true;
                break;
            }
            if (node(std::move(ch->d), std::move(ch->fixed), ch->r.x, ch->r.duals, ch->r.bound,
                     allowed - static_cast<int>(tried)))
                return true;
        }
        return false;
    }

    // The bound rounded up, but for the noise of a bound that is whole (a
    // looser tolerance than the bound's own: here it only chooses where to
    // search).
    static long long rounded(double bound) { return ceil_bound(bound - std::min(1e-3, 1e-6 * std::max(1.0, bound))); }

    bool keep(const Packing& fixed, const Packing& rest) {
        const long long bars = bars_of(fixed) + bars_of(rest);
        if (bars >= best_) return false;
        best_ = bars;
        out_.packing = fixed;
        merge(out_.packing, rest);
        return true;
    }

    const Problem& p_;
    const Stop& stop_;
    Solved& out_;
    long long& best_;
    const bool fullest_;  // the fullest patterns first
    bool cut_short_ = false;
};

}  // namespace

namespace {

constexpr int many_lengths = 3000;
// The most bars of one round of the emptiest bars, past many_lengths.
constexpr long long emptiest_bars = 8192;

mm used_of(const Problem& p, const Column& c) {
    mm w = 0;
    for (const auto& [i, t] : c) w += p.weight(i) * t;
    return w;
}

}  // namespace

// The pieces of the emptiest bars planned again as a problem of their own
// (a few hundred pieces: its relaxation is quick where the whole one is
// not), more bars each time, while the work lasts.
Packing again_emptiest(const Problem& p, Packing packing, long long bound, const Stop& stop, long long most_bars) {
    for (long long take = 8; bars_of(packing) > bound && !stop.now() && take <= most_bars; take *= 2) {
        std::vector<std::pair<mm, Column>> by_use;
        for (const auto& [c, k] : packing) by_use.push_back({used_of(p, c), c});
        std::sort(by_use.begin(), by_use.end());
        std::vector<long long> d(p.length.size(), 0);
        Packing keep = packing, taken;
        long long bars = 0;
        for (const auto& [w, c] : by_use) {
            if (bars >= take) break;
            const long long k = std::min(keep[c], take - bars);
            for (const auto& [i, t] : c) d[static_cast<std::size_t>(i)] += t * k;
            if ((keep[c] -= k) == 0) keep.erase(c);
            taken[c] += k;
            bars += k;
        }
        if (bars < take && bars == bars_of(packing) && take > 8) break;  // all taken already
        Problem sub;
        sub.stock = p.stock;
        sub.kerf = p.kerf;
        std::vector<int> index;
        for (int i = 0; i < p.size(); ++i)
            if (d[static_cast<std::size_t>(i)] > 0) {
                index.push_back(i);
                sub.length.push_back(p.length[static_cast<std::size_t>(i)]);
                sub.demand.push_back(d[static_cast<std::size_t>(i)]);
            }
        if (sub.size() > 3000) break;
        const Stop part = stop.part(stop.left() / 2);
        const Solved s = solve(sub, true, part, {});
        stop.take(part);
        if (bars_of(s.packing) < bars) {
            for (const auto& [c, k] : s.packing) {
                Column back;
                for (const auto& [i, t] : c) back.push_back({index[static_cast<std::size_t>(i)], t});
                keep[back] += k;
            }
            packing = std::move(keep);
        }
        if (bars >= bars_of(packing)) break;
    }
    return packing;
}

// FFD first; then the relaxation, rounded down now and then on the way;
// then, in turns, the dive that solves it again at every node and a dive
// from the root's (its patterns rounded down, or one bar of one of its
// largest patterns, the rest planned directly at every node), each with
// more discrepancies or detours each time round, until a plan meets the
// bound or the work is spent.
Solved solve(const Problem& p, bool search, const Stop& stop, const std::function<void(double)>& progress) {
    Solved out;
    out.packing = ffd(p, p.demand);
    out.bound = length_bound(p, stop);
    const long long by_length = out.bound;
    long long best = bars_of(out.packing);
    if (!search || best <= out.bound) return out;
    // Where a plan at the length bound fills every bar exactly, bar by bar
    // first: that finds it long before the relaxation ends.
    wide total = 0;
    for (int i = 0; i < p.size(); ++i) total += static_cast<wide>(p.weight(i)) * p.demand[static_cast<std::size_t>(i)];
    if (total == static_cast<wide>(by_length) * p.capacity()) {
        // Where most bars take a piece over half a bar, as an exact cover
        // first (cover.cpp), with most of the work.
        long long longs = 0;
        for (int i = 0; i < p.size() && 2 * p.weight(i) > p.capacity(); ++i) longs += p.demand[static_cast<std::size_t>(i)];
        std::optional<Packing> filled;
        if (2 * longs >= by_length) {
            const Stop most = stop.part(stop.left() / 4 * 3);
            filled = cover(p, p.demand, most);
            stop.take(most);
        }
        const Stop part = stop.part(stop.left() / 8);
        if (!filled) filled = fill(p, p.demand, out.bound, part);
        stop.take(part);
        if (filled) {
            out.packing = std::move(*filled);
            return out;
        }
    }
    // Many distinct lengths counted in ones, a few a bar: bars cut to the
    // millimetre.
    if (const long long pieces = std::accumulate(p.demand.begin(), p.demand.end(), 0LL);
        p.size() >= 500 && p.size() <= 20000 && pieces <= 8LL * p.size() && pieces <= 16 * best) {
        const Stop part = stop.part(stop.left() / 8);
        auto exact = fill_exactly(p, p.demand, part);
        stop.take(part);
        if (exact && bars_of(*exact) < best) {
            out.packing = std::move(*exact);
            best = bars_of(out.packing);
            if (best <= out.bound) return out;
        }
    }
    // Over 3 000 lengths of one diameter the relaxation's pivots would take
    // more work than its bound is worth: the emptiest bars again only, in
    // rounds of at most emptiest_bars bars (on a million-row schedule the
    // larger rounds took half the work and much memory, and saved no bar).
    if (p.size() > many_lengths) {
        out.packing = again_emptiest(p, out.packing, out.bound, stop, emptiest_bars);
        out.cancelled = stop.cancelled();
        return out;
    }

    Pool pool;
    auto probe = [&](const std::vector<std::pair<Column, double>>& x, long long bound) {
        std::vector<long long> d2 = p.demand;
        Packing f2;
        for (const auto& [c, v] : x) {
            const long long k = static_cast<long long>(std::floor(v + 1e-9));
            if (k > 0) apply(c, k, d2, f2);
        }
        merge(f2, ffd(p, d2));
        if (bars_of(f2) < best) {
            best = bars_of(f2);
            out.packing = std::move(f2);
        }
        return best <= std::max(out.bound, bound);
    };
    // Three quarters of the work for the relaxation and the dive, the rest
    // for the emptiest bars, planned again on their own.
    const Stop main = stop.part(stop.left() / 4 * 3);
    const Relaxation root = relax(p, p.demand, pool, main, probe);
    out.bound = std::max(out.bound, ceil_bound(root.bound));
    if (progress) progress(0.5);
    best = bars_of(out.packing);
    // Taking turns: the dive that solves the relaxation again at every node,
    // its children by two orders in turn, one more discrepancy after both,
    // and the dive from the root's relaxation (straight down with only the
    // patterns a plan meeting the bound may use, then with any; then more
    // detours each time). Where the relaxation was dear (a quarter of the
    // work or more), the dive from the root first: the other solves one at
    // every node.
    const bool dear = main.spent() * 4 >= main.spent() + main.left();
    bool rounding_on = true;
    int turns = 0;
    for (int pass = 0; best > out.bound && !main.now() && pass < 64; ++pass) {
        // (Both orders before the first dive from the root.)
        while (rounding_on && (dear ? pass >= 1 : pass != 1) && best > out.bound && !main.now()) {
            // (At most a third of the work left each time: the other dive
            // keeps its turn.)
            const Stop turn = main.part(main.left() / 3);
            Rounding rounding(p, turn, out, best, turns % 2 == 1);
            const bool found = rounding.run(root, turns / 2);
            main.take(turn);
            // Again with one more discrepancy where one was missing, not
            // where the work ran out (it would only run out again).
            if (!found) rounding_on = rounding.cut_short() && !turn.out_of_work();
            ++turns;
            if (pass > 0 || turns >= 2) break;
        }
        if (best <= out.bound || main.now()) break;
        Dive dive(p, main, pool, out);
        dive.tight = pass != 1;
        dive.down(p.demand, {}, root, pass < 2 ? 0 : pass - 1, 0);
        best = bars_of(out.packing);
    }
    stop.take(main);
    if (best > out.bound) out.packing = again_emptiest(p, out.packing, out.bound, stop);
    out.cancelled = stop.cancelled();
    return out;
}

}  // namespace cutting::engine
