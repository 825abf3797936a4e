// Inside the cutting engine: one diameter's problem on one stock length,
// and what its stages share. Not for callers of the engine (cutting.h).
#pragma once

#include "cutting.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace cutting::engine {

using Clock = std::chrono::steady_clock;
using wide = __int128;

// A pattern as item indices and times, sorted by index.
using Column = std::vector<std::pair<int, long long>>;
// Patterns and how many bars are cut each way.
using Packing = std::map<Column, long long>;

// Distinct lengths, longest first, cut from one stock length. Each piece
// costs its length and one cut against the stock and one cut.
struct Problem {
    mm stock = 0;
    mm kerf = 0;
    std::vector<mm> length;       // distinct, longest first
    std::vector<long long> demand;
    mm capacity() const { return stock + kerf; }
    mm weight(int i) const { return length[static_cast<std::size_t>(i)] + kerf; }
    int size() const { return static_cast<int>(length.size()); }
};

// Ends the search: after `limit` steps of work, counted alike on every
// machine, so that the same pieces give the same plan under any load; at the
// deadline, a safety net only; or when the user cancels.
class Stop {
public:
    Stop(long long limit, Clock::time_point deadline, const std::atomic<bool>* cancel)
        : limit_(limit), deadline_(deadline), cancel_(cancel) {}
    void spend(long long steps) const { spent_ += steps; }
    bool cancelled() const { return cancel_ && cancel_->load(std::memory_order_relaxed); }
    bool now() const {
        if (cancelled() || spent_ >= limit_ || late_) return true;
        if (Clock::now() >= deadline_) late_ = true;
        return late_;
    }
    bool out_of_work() const { return spent_ >= limit_; }
    bool late() const { return late_; }  // the deadline cut the search short
    long long spent() const { return spent_; }
    long long left() const { return limit_ - spent_; }
    // A stop for one stage: `limit` steps of its own, the same deadline and
    // cancel; its steps are added here with take().
    Stop part(long long limit) const { return Stop(std::min(limit, left()), deadline_, cancel_); }
    void take(const Stop& part) const {
        spent_ += part.spent_;
        late_ = late_ || part.late_;
    }

private:
    long long limit_;
    Clock::time_point deadline_;
    const std::atomic<bool>* cancel_;
    mutable long long spent_ = 0;
    mutable bool late_ = false;
};

long long bars_of(const Packing& p);
void merge(Packing& into, const Packing& from);
// Cuts `k` bars of pattern `col`, never more pieces than are still asked.
void apply(const Column& col, long long k, std::vector<long long>& d, Packing& out);
// First-fit decreasing on demands (search.cpp).
Packing ffd(const Problem& p, std::vector<long long> d);

// ---- pricing.cpp: the most valuable pattern (bounded knapsack) ----
struct Priced {
    Column column;   // best pattern found
    double value = 0;
    double upper = 0;  // no pattern is worth more
    bool exact = false;
    std::vector<Column> more;  // others worth more than a bar (pareto_price)
};
// By dynamic programming over the capacity (exact), or greedy with the
// continuous bound when the table would be too large.
Priced price(const Problem& p, const std::vector<int>& rows, const std::vector<double>& y,
             const std::vector<long long>& d, const Stop& stop);
// By depth-first search, up to `limit` steps: exact when it ends within them.
Priced search_price(const Problem& p, const std::vector<int>& rows, const std::vector<double>& y,
                    const std::vector<long long>& d, long long limit, const Stop& stop);
// By dynamic programming over the lengths, keeping only the patterns that
// no lighter one matches, and only those that may beat `floor`: exact
// within `limit` steps; none over `floor`: the column is empty.
Priced pareto_price(const Problem& p, const std::vector<int>& rows, const std::vector<double>& y,
                    const std::vector<long long>& d, long long limit, const Stop& stop, double floor = 0);

// ---- relaxation.cpp: the continuous relaxation by column generation ----
struct Relaxation {
    // Patterns of the basis and their bars, most first (at the root of
    // many lengths, where fewer: the bars of the lengths taken in spans).
    std::vector<std::pair<Column, double>> x;
    double bound = 0;   // no plan needs fewer bars (continuous)
    bool optimal = false;
    bool settled = false;  // the rounded-up bound is final
    std::vector<double> duals;  // of the best bound, by length (none: 0)
};
// Patterns found so far, shared by every relaxation of one problem.
struct Pool {
    std::vector<Column> columns;
    std::set<Column> known;
    // Patterns the next relaxation brings into its first basis, in turn
    // (those of the last solution: a basis near the optimum, few pivots).
    std::vector<Column> start;
    std::vector<double> duals;  // and the duals it centres its pricing on
};
// Shown the basis' patterns and the bound so far now and then; true ends
// the relaxation (a plan rounded from them already meets the bound).
using Probe = std::function<bool(const std::vector<std::pair<Column, double>>&, long long)>;
Relaxation relax(const Problem& p, const std::vector<long long>& d, Pool& pool, const Stop& stop, Probe probe = {});
// Above this many lengths the relaxation keeps its basis sparse and starts
// from first-fit decreasing's patterns (a setting, so that the tests can
// drive small cases that way too).
inline std::size_t sparse_basis_rows = 1000;
long long ceil_bound(double lb);
// The length bound and Martello and Toth's L2.
long long length_bound(const Problem& p, const Stop& stop);

// ---- exact_fill.cpp: bars cut to the millimetre, one after another ----
// Each bar from the longest pieces left, closed by one, two or three pieces
// that fill it exactly where there are such; one piece at a time, so meant for
// pieces counted in ones (many distinct lengths). Nothing when the stop
// comes first.
std::optional<Packing> fill_exactly(const Problem& p, std::vector<long long> d, const Stop& stop);

// ---- search.cpp: the fewest bars of one stock length ----
struct Solved {
    Packing packing;
    long long bound = 0;
    bool cancelled = false;
};
// `search` false: first-fit decreasing and the length bound only.
Solved solve(const Problem& p, bool search, const Stop& stop, const std::function<void(double)>& progress);
// The emptiest bars' pieces planned again on their own, where that saves
// bars, in rounds of up to `most_bars` bars.
Packing again_emptiest(const Problem& p, Packing packing, long long bound, const Stop& stop,
                       long long most_bars = std::numeric_limits<long long>::max());
// The same bars with less scrap (offcuts shorter than `keep`), where
// cutting the scrap bars again gathers their offcuts.
Packing less_scrap(const Problem& p, const Packing& packing, mm keep, const Stop& stop);

// ---- fill.cpp: the pieces in exactly `bars` bars, searched bar by bar ----
// Of the ways as full, the patterns of `hints` (the relaxation's) with the
// most bars first. Nothing when none was found within the work (or there
// are too many pieces).
std::optional<Packing> fill(const Problem& p, const std::vector<long long>& d, long long bars, const Stop& stop,
                            const std::vector<std::pair<Column, double>>& hints = {});

// ---- cover.cpp: every bar filled exactly, as an exact cover ----
// The pieces in bars each cut to the millimetre (so in total / capacity
// bars), the piece with the fewest ways of completing its bar placed
// first. Nothing when the total is no whole number of bars, or no such plan
// was found within the work.
std::optional<Packing> cover(const Problem& p, const std::vector<long long>& d, const Stop& stop);

// ---- small_search.cpp: every plan of a few pieces, the best kept ----
// A kind of bar the pieces may be cut from: a stock length or a remnant.
struct BarKind {
    mm length = 0;
    long long available = -1;  // -1: unlimited
    double cost = 0;           // per bar; 0 for a remnant
    bool remnant = false;
};
// A plan as bars of each kind: kind, pieces cut (lengths, longest first).
struct Bar {
    int kind = 0;
    std::vector<mm> cuts;
};
// The best plan by the order of the objective (least cost, least scrap,
// longest offcuts, fewest patterns) among all, when the pieces are few
// enough to try every one within the work; nothing otherwise.
std::optional<std::vector<Bar>> best_small(const std::vector<mm>& pieces, const std::vector<BarKind>& kinds,
                                           mm kerf, mm keep_offcut, const Stop& stop);

}  // namespace cutting::engine
