// A plan of the cutting list as rows and lines: what the dialog shows, what
// it copies and saves, and what it prints. Kept apart from the widgets.
#pragma once

#include "csv.h"
#include "cutting.h"
#include "piece_list.h"

#include <QString>

#include <string>
#include <vector>

namespace vardel::cutting_rows {

// UTF-8 to QString and back.
QString u(std::string_view s);
std::string s8(const QString& s);

// Per diameter and the total: pieces, bars, bound, masses, scrap, offcuts.
// The last column (the offcuts' lengths) may be long: the dialog shows it
// whole in its tool tip, paper leaves it to the lines of offcuts kept.
std::vector<csv::Row> result_rows(const cutting::Plan& plan);
inline constexpr int offcut_lengths_column = 14;
// The patterns: diameter, stock, bars, the cuts, what is left. With
// `whole_pieces`, each "2 × 5.25" holds together when a line wraps.
std::vector<csv::Row> pattern_rows(const cutting::Plan& plan, bool whole_pieces);
// The pieces longer than their stock bar, split with laps.
std::vector<csv::Row> split_rows(const cutting::Plan& plan, cutting::mm stock);
// "30 Ø16 × 12 m = 2.27 t" per diameter and stock length, then the remnants used.
std::vector<std::string> order_lines(const cutting::Plan& plan);
// The offcuts kept, longest first: "7.72 ، 4 × 1.30".
std::string kept_text(const cutting::DiameterPlan& d);
// The pieces of the list: source / mark, diameter, length, count (grouped
// by diameter and length when the list is large).
std::vector<csv::Row> piece_rows(const cutting::PieceList& list);

// A text that reads left to right (a file name, "Ø16 × 12 m") kept whole
// inside a right-to-left line.
QString isolated(const QString& s);
// Lines of right-to-left text, each starting right to left whatever its
// first word.
QString right_to_left_lines(const QStringList& lines);

}  // namespace vardel::cutting_rows
