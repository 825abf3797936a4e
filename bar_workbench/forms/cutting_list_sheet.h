// A plan of the cutting list as rows and lines: what the dialog shows, what
// it copies and saves, and what it prints. Kept apart from the widgets.
#pragma once

#include "csv.h"
#include "cutting.h"
#include "piece_list.h"
#include "plan_table.h"

#include <QString>

#include <string>
#include <vector>

namespace vardel::cutting_rows {

// UTF-8 to QString and back.
QString u(std::string_view s);
std::string s8(const QString& s);

// The plan's tables as plan_table (workbooks) gives them, the same in the
// dialog, on paper, in its CSV and in vardel-cut's.
std::vector<csv::Row> result_rows(const cutting::Plan& plan);
inline constexpr int offcut_lengths_column = plan_table::kept_lengths_column;
std::vector<csv::Row> pattern_rows(const cutting::Plan& plan, bool whole_pieces);
std::vector<csv::Row> split_rows(const cutting::Plan& plan, cutting::mm stock);
std::vector<std::string> order_lines(const cutting::Plan& plan);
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
