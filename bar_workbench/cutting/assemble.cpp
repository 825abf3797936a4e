// Assembling a plan, one diameter at a time: pieces longer than the longest
// stock split, a few pieces planned by trying every way, more pieces cut
// from each stock length in turn and each bar then moved to the cheapest
// stock that holds it, remnants tried first; the best by the objective
// (least steel bought, least scrap, longest offcuts kept, fewest patterns)
// told with its figures.
#include "engine.h"

#include "bar_unit_weight.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace cutting {

namespace {

using namespace engine;

// About a second of the search per diameter on a desktop of 2026.
constexpr long long default_work = 240000000;
// Up to this many pieces of one diameter, every plan is tried.
constexpr long long small_pieces = 14;

// Bars of one length cut one way.
struct Line {
    mm bar = 0;
    bool remnant = false;
    std::vector<std::pair<mm, int>> cuts;  // longest first
    long long bars = 0;
};
using Lines = std::vector<Line>;

struct Score {
    double cost = 0;
    mm scrap = 0;
    std::vector<std::pair<mm, long long>> kept;  // length, bars; longest first
    std::size_t patterns = 0;
};

// Longer offcuts first, as the lists run: true when `a` keeps the longer.
bool longer_kept(const std::vector<std::pair<mm, long long>>& a, const std::vector<std::pair<mm, long long>>& b) {
    std::size_t i = 0, j = 0;
    long long ca = a.empty() ? 0 : a[0].second, cb = b.empty() ? 0 : b[0].second;
    while (i < a.size() && j < b.size()) {
        if (a[i].first != b[j].first) return a[i].first > b[j].first;
        const long long t = std::min(ca, cb);
        ca -= t;
        cb -= t;
        if (ca == 0 && ++i < a.size()) ca = a[i].second;
        if (cb == 0 && ++j < b.size()) cb = b[j].second;
    }
    return i < a.size();
}

bool better(const Score& a, const Score& b) {
    if (a.cost != b.cost) return a.cost < b.cost;
    if (a.scrap != b.scrap) return a.scrap < b.scrap;
    if (longer_kept(a.kept, b.kept)) return true;
    if (longer_kept(b.kept, a.kept)) return false;
    return a.patterns < b.patterns;
}

// One diameter's planning: its stocks, their costs and its limits.
struct Planner {
    const Settings& s;
    std::vector<Stock> stocks;   // longest first
    std::vector<double> cost;    // of one bar of each (price × length where all are priced, else length)
    bool search = true;
    Clock::time_point deadline;
    const std::atomic<bool>* cancel = nullptr;
    bool late = false;
    bool cancelled = false;
    long long bound = -1;        // of the plan from the one stock, unlimited

    mm weight_of(const Line& l) const {
        mm w = 0;
        for (const auto& [len, t] : l.cuts) w += (len + s.kerf) * t;
        return w;
    }
    mm offcut(const Line& l) const {
        mm used = 0;
        long long cuts = 0;
        for (const auto& [len, t] : l.cuts) { used += len * t; cuts += t; }
        return std::max<mm>(0, l.bar - used - static_cast<mm>(cuts) * s.kerf);
    }
    double cost_of(mm bar) const {
        for (std::size_t j = 0; j < stocks.size(); ++j)
            if (stocks[j].length == bar) return cost[j];
        return 0;
    }
    Score score(const Lines& lines) const {
        Score sc;
        std::map<mm, long long, std::greater<>> kept;
        for (const Line& l : lines) {
            if (!l.remnant) sc.cost += cost_of(l.bar) * static_cast<double>(l.bars);
            mm used = 0;
            for (const auto& [len, t] : l.cuts) used += len * t;
            const mm o = offcut(l);
            sc.scrap += (l.bar - used - o) * l.bars;
            if (o < s.keep_offcut) sc.scrap += o * l.bars;
            else if (o > 0) kept[o] += l.bars;
        }
        sc.kept.assign(kept.begin(), kept.end());
        sc.patterns = lines.size();
        return sc;
    }
    Stop stop(long long work) const { return Stop(work, deadline, cancel); }
    void note(const Stop& st) {
        late = late || st.late();
        cancelled = cancelled || st.cancelled();
    }

    // The pieces cut from the stocks with `left` bars each (-1: unlimited):
    // from each stock length in turn, each bar then moved to the cheapest
    // stock that holds it; bars no stock is left for are planned again from
    // the stocks left. Nothing when the stocks do not suffice.
    std::optional<Lines> from_stocks(const std::map<mm, long long, std::greater<>>& demand,
                                     const std::vector<long long>& left, long long work, int depth) {
        if (demand.empty()) return Lines{};
        std::optional<Lines> best;
        std::optional<Score> best_score;
        for (std::size_t b = 0; b < stocks.size() && !cancelled; ++b) {
            if (left[b] == 0 || demand.begin()->first > stocks[b].length) continue;
            Problem p;
            p.stock = stocks[b].length;
            p.kerf = s.kerf;
            for (const auto& [len, n] : demand) { p.length.push_back(len); p.demand.push_back(n); }
            const Stop st = stop(work);
            const Solved solved = solve(p, search, st, {});
            note(st);
            if (cancelled) return std::nullopt;
            Packing packing = solved.packing;
            if (search) {
                const Stop tidy = stop(work / 4);
                packing = less_scrap(p, packing, s.keep_offcut, tidy);
                note(tidy);
            }
            if (stocks.size() == 1 && depth == 0) bound = solved.bound;
            // The fullest bars choose first.
            std::vector<std::pair<Line, mm>> bars;
            for (const auto& [col, k] : packing) {
                Line l;
                l.bars = k;
                for (const auto& [i, t] : col) l.cuts.push_back({p.length[static_cast<std::size_t>(i)], static_cast<int>(t)});
                bars.push_back({l, weight_of(l)});
            }
            std::stable_sort(bars.begin(), bars.end(), [](const auto& x, const auto& y) { return x.second > y.second; });
            std::vector<long long> left2 = left;
            Lines lines;
            std::map<mm, long long, std::greater<>> rest;
            for (auto& [l, w] : bars) {
                long long k = l.bars;
                while (k > 0) {
                    std::size_t pick = stocks.size();
                    for (std::size_t j = 0; j < stocks.size(); ++j) {
                        if (left2[j] == 0 || stocks[j].length + s.kerf < w) continue;
                        if (pick == stocks.size() || cost[j] < cost[pick] ||
                            (cost[j] == cost[pick] && stocks[j].length < stocks[pick].length))
                            pick = j;
                    }
                    if (pick == stocks.size()) {
                        for (const auto& [len, t] : l.cuts) rest[len] += t * k;
                        break;
                    }
                    const long long take = left2[pick] < 0 ? k : std::min(k, left2[pick]);
                    if (left2[pick] > 0) left2[pick] -= take;
                    Line cut = l;
                    cut.bar = stocks[pick].length;
                    cut.bars = take;
                    lines.push_back(std::move(cut));
                    k -= take;
                }
            }
            if (!rest.empty()) {
                if (depth + 1 >= static_cast<int>(stocks.size())) continue;
                auto more = from_stocks(rest, left2, work, depth + 1);
                if (!more) continue;
                lines.insert(lines.end(), more->begin(), more->end());
            }
            Score sc = score(lines);
            if (!best || better(sc, *best_score)) {
                best = std::move(lines);
                best_score = std::move(sc);
            }
        }
        return best;
    }
};

// Identical lines as one, with the bars added.
Lines gathered(const Lines& lines) {
    std::map<std::tuple<bool, mm, std::vector<std::pair<mm, int>>>, long long> by;
    for (const Line& l : lines) by[{l.remnant, l.bar, l.cuts}] += l.bars;
    Lines out;
    for (const auto& [key, bars] : by) {
        Line l;
        l.remnant = std::get<0>(key);
        l.bar = std::get<1>(key);
        l.cuts = std::get<2>(key);
        l.bars = bars;
        if (bars > 0) out.push_back(std::move(l));
    }
    return out;
}

Result run(const std::vector<Piece>& pieces, const Settings& settings, const Control& control, bool search) {
    Result result;
    result.error = check(pieces, settings);
    if (!result.error.empty()) return result;

    std::vector<Stock> stocks = stocks_of(settings);
    std::stable_sort(stocks.begin(), stocks.end(), [](const Stock& a, const Stock& b) { return a.length > b.length; });
    const mm longest = split_length(settings);
    bool priced = true;
    for (const Stock& st : stocks) priced = priced && st.price_per_tonne > 0;
    std::vector<double> cost;
    for (const Stock& st : stocks)
        cost.push_back(priced ? std::round(st.price_per_tonne * 100) * static_cast<double>(st.length)
                              : static_cast<double>(st.length));
    const long long work = settings.work_limit > 0 ? settings.work_limit : default_work;

    std::map<int, std::vector<const Piece*>> by_diameter;
    for (const Piece& p : pieces) by_diameter[p.diameter_mm].push_back(&p);
    const double n = static_cast<double>(by_diameter.size());
    std::size_t index = 0;
    for (const auto& [dia, list] : by_diameter) {
        if (control.cancel && control.cancel->load()) { result.cancelled = true; return result; }
        const mm lap = lap_of(settings, dia);
        DiameterPlan dp;
        dp.diameter_mm = dia;
        std::map<mm, long long, std::greater<>> demand;
        std::map<mm, long long> splits;
        for (const Piece* p : list) {
            dp.pieces += p->count;
            const Split sp = split(p->length, longest, lap);
            if (sp.full > 0) {
                splits[p->length] += p->count;
                demand[longest] += p->count * sp.full;
            }
            demand[sp.remainder] += p->count;
            dp.piece_length += p->count * (p->length + sp.full * lap);
        }
        for (const auto& [len, count] : splits) {
            Split sp = split(len, longest, lap);
            sp.count = count;
            dp.splits.push_back(sp);
        }
        // The remnants of this diameter that hold a piece, longest first.
        std::map<mm, long long, std::greater<>> remnants;
        for (const Remnant& r : settings.remnants)
            if (r.diameter_mm == dia && r.count > 0 && r.length + settings.kerf >= demand.rbegin()->first + settings.kerf)
                remnants[r.length] += r.count;

        Planner pl{settings, stocks, cost, search, Clock::now() + std::chrono::microseconds(static_cast<long long>(settings.seconds_per_diameter * 1e6)),
                   control.cancel};
        std::vector<long long> left;
        for (const Stock& st : stocks) left.push_back(st.on_hand);
        long long total_pieces = 0;
        for (const auto& [len, c] : demand) total_pieces = std::min<long long>(total_pieces + c, small_pieces + 1);

        std::optional<Lines> chosen;
        if (search && total_pieces <= small_pieces) {
            std::vector<mm> each;
            for (const auto& [len, c] : demand)
                for (long long k = 0; k < c; ++k) each.push_back(len);
            std::vector<BarKind> kinds;
            for (std::size_t j = 0; j < stocks.size(); ++j) kinds.push_back({stocks[j].length, stocks[j].on_hand, cost[j], false});
            for (const auto& [len, c] : remnants) kinds.push_back({len, std::min<long long>(c, total_pieces), 0, true});
            const Stop st = pl.stop(work);
            if (auto bars = best_small(each, kinds, settings.kerf, settings.keep_offcut, st)) {
                Lines lines;
                for (const Bar& b : *bars) {
                    const BarKind& k = kinds[static_cast<std::size_t>(b.kind)];
                    Line l;
                    l.bar = k.length;
                    l.remnant = k.remnant;
                    l.bars = 1;
                    for (mm c : b.cuts) {
                        if (!l.cuts.empty() && l.cuts.back().first == c) ++l.cuts.back().second;
                        else l.cuts.push_back({c, 1});
                    }
                    lines.push_back(std::move(l));
                }
                chosen = gathered(lines);
            }
            pl.note(st);
        }
        if (!chosen && !pl.cancelled) {
            // Without remnants, and with each remnant cut as full as the
            // pieces allow before new bars: the better of the two.
            std::vector<std::pair<Lines, std::map<mm, long long, std::greater<>>>> starts;
            starts.push_back({{}, demand});
            if (!remnants.empty()) {
                Lines used;
                std::map<mm, long long, std::greater<>> d = demand;
                const Stop st = pl.stop(work / 8);
                for (const auto& [r, count] : remnants) {
                    long long have = count;
                    while (have > 0 && !d.empty() && !st.now()) {
                        Problem p;
                        p.stock = r;
                        p.kerf = settings.kerf;
                        std::vector<int> rows;
                        std::vector<double> y;
                        for (const auto& [len, c] : d)
                            if (len <= r) {
                                rows.push_back(p.size());
                                p.length.push_back(len);
                                p.demand.push_back(c);
                                y.push_back(static_cast<double>(len + settings.kerf));
                            }
                        if (rows.empty()) break;
                        const Priced pr = price(p, rows, y, p.demand, st);
                        if (pr.column.empty()) break;
                        long long k = have;
                        for (const auto& [i, t] : pr.column) k = std::min(k, p.demand[static_cast<std::size_t>(i)] / t);
                        if (k <= 0) break;
                        Line l;
                        l.bar = r;
                        l.remnant = true;
                        l.bars = k;
                        for (const auto& [i, t] : pr.column) {
                            const mm len = p.length[static_cast<std::size_t>(i)];
                            l.cuts.push_back({len, static_cast<int>(t)});
                            if ((d[len] -= k * t) == 0) d.erase(len);
                        }
                        std::sort(l.cuts.begin(), l.cuts.end(), std::greater<>());
                        used.push_back(std::move(l));
                        have -= k;
                    }
                }
                pl.note(st);
                starts.push_back({std::move(used), std::move(d)});
            }
            std::optional<Score> best;
            const long long each = work / static_cast<long long>(starts.size() * stocks.size());
            for (auto& [lines, rest] : starts) {
                auto more = pl.from_stocks(rest, left, each, 0);
                if (pl.cancelled) break;
                if (!more) continue;
                lines.insert(lines.end(), more->begin(), more->end());
                Lines g = gathered(lines);
                Score sc = pl.score(g);
                if (!best || better(sc, *best)) {
                    best = std::move(sc);
                    chosen = std::move(g);
                }
            }
        }
        if (pl.cancelled || (control.cancel && control.cancel->load())) { result.cancelled = true; return result; }
        if (!chosen) {
            result.error = "المخزون لا يكفي لقطع القطر \xC3\x98" + std::to_string(dia) +
                           ": أضف أسياخًا أو اجعل أحد الأطوال بلا حد.";
            result.plan.diameters.clear();
            return result;
        }

        // The figures.
        std::map<mm, long long, std::greater<>> kept, bought, used_remnants;
        for (const Line& l : *chosen) {
            Pattern pat;
            pat.cuts = l.cuts;
            pat.bars = l.bars;
            pat.stock_length = l.bar;
            pat.from_remnant = l.remnant;
            mm used = 0;
            for (const auto& [len, t] : l.cuts) used += len * t;
            pat.offcut = pl.offcut(l);
            const mm loss = l.bar - used - pat.offcut;
            dp.cut_loss += loss * l.bars;
            dp.scrap += loss * l.bars;
            if (pat.offcut < settings.keep_offcut) dp.scrap += pat.offcut * l.bars;
            else if (pat.offcut > 0) kept[pat.offcut] += l.bars;
            if (l.remnant) {
                used_remnants[l.bar] += l.bars;
                dp.remnant_length += l.bar * l.bars;
            } else {
                bought[l.bar] += l.bars;
                dp.bars += l.bars;
                dp.bought += l.bar * l.bars;
            }
            dp.patterns.push_back(std::move(pat));
        }
        std::stable_sort(dp.patterns.begin(), dp.patterns.end(), [](const Pattern& a, const Pattern& b) {
            if (a.bars != b.bars) return a.bars > b.bars;
            if (a.stock_length != b.stock_length) return a.stock_length > b.stock_length;
            return a.cuts > b.cuts;
        });
        for (const auto& [len, count] : kept) {
            dp.kept_by_length.push_back({len, count});
            dp.kept_count += count;
            dp.kept_length += len * count;
            for (long long k = 0; k < count && dp.offcuts_kept.size() < max_listed_offcuts; ++k)
                dp.offcuts_kept.push_back(len);
        }
        dp.bought_by_stock.assign(bought.begin(), bought.end());
        for (const auto& [len, count] : used_remnants) dp.remnants_used.push_back(Remnant{dia, len, count});
        dp.waste = dp.bought + dp.remnant_length - dp.piece_length - dp.kept_length;
        const double unit = slab_unit_weight(dia / 10.0, slab_divisor);
        dp.mass_kg = static_cast<double>(dp.bought) / 1000.0 * unit;
        if (priced)
            for (const auto& [len, count] : bought)
                for (const Stock& st : stocks)
                    if (st.length == len)
                        dp.cost += static_cast<double>(len * count) / 1000.0 * unit / 1000.0 * st.price_per_tonne;
        // No plan has fewer bars: the relaxation's bound for one stock
        // without remnants; else the length bound on the longest stock, the
        // remnants' length taken off.
        if (pl.bound >= 0 && remnants.empty()) {
            dp.lower_bound = pl.bound;
        } else {
            wide total = 0, free = 0;
            for (const auto& [len, c] : demand) total += static_cast<wide>(len + settings.kerf) * c;
            for (const auto& [len, c] : remnants) free += static_cast<wide>(len + settings.kerf) * c;
            const wide need = total > free ? total - free : 0;
            const wide cap = stocks.front().length + settings.kerf;
            dp.lower_bound = static_cast<long long>((need + cap - 1) / cap);
        }
        dp.proven = dp.bars == dp.lower_bound;
        dp.limited = pl.late;
        result.plan.diameters.push_back(std::move(dp));
        ++index;
        if (control.progress) control.progress(static_cast<double>(index) / n);
    }
    return result;
}

}  // namespace

Result plan(const std::vector<Piece>& pieces, const Settings& settings, const Control& control) {
    return run(pieces, settings, control, true);
}

Result first_fit_decreasing(const std::vector<Piece>& pieces, const Settings& settings) {
    return run(pieces, settings, {}, false);
}

}  // namespace cutting
