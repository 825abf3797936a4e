// A cutting plan as tables of texts, the one place that says its rows and
// headings: the plan CSV that vardel-cut writes, the one the cutting list
// copies and saves, its printed sheet and the sheets of its workbook.
#pragma once

#include "csv.h"
#include "cutting.h"

#include <functional>
#include <string>
#include <vector>

namespace plan_table {

// Per diameter and the total: pieces, bars, bound, masses, scrap, the
// remnants used and the offcuts kept. The last column (the offcuts'
// lengths) may be long: the dialog shows it whole in its tool tip, paper
// leaves it to the lines of offcuts kept.
std::vector<csv::Row> totals(const cutting::Plan& plan);
inline constexpr int kept_count_column = 13;
inline constexpr int kept_lengths_column = 15;

// The patterns: diameter, the bar cut (a stock length, or "باقٍ 3.00" for
// a remnant), bars, the cuts, what is left. With `whole_pieces`, each
// "2 × 5.25" holds together when a line wraps.
std::vector<csv::Row> patterns(const cutting::Plan& plan, bool whole_pieces);
// The same a row at a time: the heading, and the row of pattern `p` of `d`.
csv::Row patterns_heading();
csv::Row pattern_row(const cutting::DiameterPlan& d, const cutting::Pattern& p, bool whole_pieces);

// The pieces longer than their stock bar, split with laps.
std::vector<csv::Row> splits(const cutting::Plan& plan, cutting::mm stock);

// The steel to buy: a row per diameter and stock length (bars, stock,
// unit weight, masses), then the total.
std::vector<csv::Row> order(const cutting::Plan& plan);
// The remnants on hand the plan cuts: diameter, length, count. Only the
// heading when none.
std::vector<csv::Row> remnants_used(const cutting::Plan& plan);
// The same as lines to read out: "30 Ø16 × 12 m = 2.27 t" per diameter and
// stock length, then "من البواقى : 3 Ø16 × 4.00 m" per remnant used.
std::vector<std::string> order_lines(const cutting::Plan& plan);

// A mass in kg as the tables show it in tonnes: the kg rounded to
// hundredths first, so that a line's tonnes are its kilograms as shown.
std::string tonnes_text(double kg);

// The offcuts kept, longest first: "7.72 ، 4 × 1.30".
std::string kept_text(const cutting::DiameterPlan& d);

// The whole plan, its tables one after another with a blank row between,
// the order lines last: the plan CSV.
std::vector<csv::Row> rows(const cutting::Plan& plan, const cutting::Settings& settings);
// The same rows handed over one at a time, never all held (a plan of a
// million-row schedule has a pattern row for nearly every few bars).
void each_row(const cutting::Plan& plan, const cutting::Settings& settings, const std::function<void(const csv::Row&)>& put);

}  // namespace plan_table
