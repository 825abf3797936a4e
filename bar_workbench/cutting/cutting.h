// Cutting stock bars: the pieces a schedule asks for, cut from stock bars
// (several lengths, remnants on hand first), as few bars as possible per
// diameter. Integer millimetres throughout; the search is limited by a
// count of work, so the same pieces and settings always give the same plan
// (the wall-clock limit is a safety net only, and a plan it cut short says
// so).
//
// Per diameter: pieces longer than the stock are split (split() below);
// first-fit decreasing gives a first plan; where the pieces fill the bars of
// the length bound exactly, a bar-by-bar search looks for such a plan first;
// the continuous relaxation over cutting patterns (column generation, a
// knapsack for each new pattern) gives the lower bound and patterns that a
// dive rounds down, the rest of each node planned bar by bar; the fewest
// bars found win, then the least scrap. Equal lengths are
// counted, never listed one by one: a count of a billion costs no more
// memory than a count of one.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace cutting {

using mm = std::int64_t;

// One line of the schedule: `count` pieces of one diameter and length.
struct Piece {
    int diameter_mm = 0;
    mm length = 0;
    long long count = 0;
    std::string source;  // where it comes from, shown beside it (UTF-8)
};

// A stock length that can be bought.
struct Stock {
    mm length = 12000;
    long long on_hand = -1;       // bars that can be had; -1: unlimited
    double price_per_tonne = 0;   // 0: none (then steel is weighed by length)
};

// Offcuts on hand from earlier work, cut before new bars wherever that
// saves steel.
struct Remnant {
    int diameter_mm = 0;
    mm length = 0;
    long long count = 0;
};

struct Settings {
    mm stock = 12000;          // stock bar length; 1 m to 1 000 m (used when
                               // `stocks` is empty)
    int lap_diameters = 40;    // lap of a joint, in bar diameters
    std::map<int, mm> lap_mm_by_diameter;  // diameters listed: this lap; others: lap_diameters × d
    mm kerf = 0;               // lost at each cut: every piece costs its
                               // length and one cut, except a piece that ends
                               // at the bar's end (nothing left: no cut)
    mm keep_offcut = 1000;     // shortest offcut worth keeping
    double seconds_per_diameter = 2.0;  // per diameter: only a safety net; the
                                        // search is limited by `work_limit`
    std::vector<Stock> stocks;       // empty: one stock of `stock` length, unlimited
    std::vector<Remnant> remnants;   // offcuts on hand
    long long work_limit = 0;        // steps of the search per diameter; 0: the
                                     // default. The same limit gives the same plan
                                     // on every machine and under any load.
};

// The lap of one joint of a diameter.
mm lap_of(const Settings& settings, int diameter_mm);

// The stocks a plan chooses from: `stocks`, or the one of `stock`.
std::vector<Stock> stocks_of(const Settings& settings);
// Pieces longer than this are split (split() below): the longest stock
// without a limit on hand, else the longest.
mm split_length(const Settings& settings);

// A piece longer than the stock bar: `full` whole stock bars and a
// remainder, each of the `full` joints adding one lap.
struct Split {
    mm length = 0;     // the piece as asked
    long long count = 0;  // pieces of that length
    int full = 0;      // whole stock bars
    mm remainder = 0;  // the last part, cut like any piece (0: none)
    mm lap = 0;        // one joint's lap
};

// A way to cut one stock bar, and how many bars are cut that way.
struct Pattern {
    std::vector<std::pair<mm, int>> cuts;  // length, times; longest first
    long long bars = 0;
    mm offcut = 0;  // what is left of each bar after its cuts and their losses
                    // (pieces + cuts fit when their sum is at most stock + kerf)
    mm stock_length = 0;       // the bar it is cut from
    bool from_remnant = false; // a remnant on hand, not a bar bought
};

struct DiameterPlan {
    int diameter_mm = 0;
    long long pieces = 0;        // pieces asked (before splitting)
    mm piece_length = 0;         // their total length (with laps)
    std::vector<Split> splits;   // the pieces that were split
    long long bars = 0;          // stock bars to buy
    long long lower_bound = 0;   // no plan has fewer bars: the rounded-up continuous
                                 // optimum, at least the total length (with one cut
                                 // each) over stock + kerf
    bool proven = false;         // bars == lower_bound
    std::vector<Pattern> patterns;  // most used first
    std::vector<mm> offcuts_kept;   // at least keep_offcut, longest first (the
                                    // first max_listed_offcuts of them)
    std::vector<std::pair<mm, long long>> kept_by_length;  // length, how many; longest first
    long long kept_count = 0;    // offcuts kept, all of them
    mm kept_length = 0;          // their total length
    mm bought = 0;               // length of the bars bought
    mm cut_loss = 0;             // lost at the cuts (part of the waste)
    double mass_kg = 0;          // of the bars bought, by the slab form's unit weight
    mm waste = 0;                // bought and remnants cut, less used less kept
    std::vector<std::pair<mm, long long>> bought_by_stock;  // stock length, bars; longest first
    std::vector<Remnant> remnants_used;  // longest first
    mm remnant_length = 0;       // total length of the remnants cut
    mm scrap = 0;                // offcuts shorter than keep_offcut, plus the cut losses
    double cost = 0;             // price of the bars bought (0 without prices)
    bool limited = false;        // the time limit cut the search short
    // Scrap over the steel cut (bought and remnants), in %.
    double scrap_percent() const {
        const mm cut = bought + remnant_length;
        return cut > 0 ? 100.0 * static_cast<double>(scrap) / static_cast<double>(cut) : 0;
    }
    // The steel cut (bought and remnants) less the pieces, over the steel
    // cut, in %: without remnants, bought less pieces over bought.
    double gross_loss_percent() const {
        const mm cut = bought + remnant_length;
        return cut > 0 ? 100.0 * static_cast<double>(cut - piece_length) / static_cast<double>(cut) : 0;
    }
};

// offcuts_kept lists at most this many (a huge count would not fit in memory).
inline constexpr std::size_t max_listed_offcuts = 10000;

struct Plan {
    std::vector<DiameterPlan> diameters;  // smallest diameter first
};

// What is wrong with the input, for the user (Arabic, UTF-8, one fault a
// line); empty: fine. Diameters 1 to 100 mm, lengths up to 1 000 m, counts
// 1 to a billion a line, stock 1 m to 1 000 m, kerf 0 to 100 mm, laps 0 to
// 1 000 d and shorter than the stock where a piece needs a joint.
std::string check(const std::vector<Piece>& pieces, const Settings& settings);

// Progress from 0 to 1, reported on the thread that runs plan(); the search
// stops early once `cancel` is set. `progress` may be empty. plan() keeps
// no state between calls and may run on any thread.
struct Control {
    std::function<void(double done)> progress;
    const std::atomic<bool>* cancel = nullptr;
};

// The plan, or none with `error` set when check() finds a fault.
// Cancelled: `cancelled` is set and the plan is incomplete (not to be shown).
struct Result {
    std::string error;
    bool cancelled = false;
    Plan plan;
};
Result plan(const std::vector<Piece>& pieces, const Settings& settings, const Control& control = {});

// The same pieces by plain first-fit decreasing only (the start and the
// fallback of plan(); for comparison). Its lower_bound is the length bound.
Result first_fit_decreasing(const std::vector<Piece>& pieces, const Settings& settings);

// How a piece longer than the stock is split: the fewest whole bars so that
// the remainder, with one lap per joint, is at most a stock bar.
Split split(mm length, mm stock, mm lap);

// Pieces of one pattern as the user reads them: "2 × 5.25 + 1 × 1.40".
std::string describe(const Pattern& pattern);
// Millimetres as metres: two decimals, three when the millimetres need them.
std::string metres(mm length);

}  // namespace cutting
