// What the takeoff prints and saves: the bar bending schedule of each floor
// (member subtotals) and the project summary of floors × diameters, as
// sheets in the layout of every printed sheet and as rows for a CSV file.
// The project's lines head every sheet, with the length and unit-weight
// rules used.
#pragma once

#include "csv.h"
#include "sheet.h"
#include "takeoff.h"

#include <QRectF>
#include <QString>
#include <QStringList>

#include <vector>

namespace vardel::takeoff_sheets {

// "طول القطع : ..." and "وزن المتر الطولى : ...", as the sheets say them.
QString length_rule_text(const takeoff::Settings& s);
QString weight_rule_text(takeoff::WeightRule rule);

// Kilograms and tonnes as the sheets show them.
QString kg_text(double kg);
QString tonnes_text(double kg);

// The schedule rows of one floor: the headings first, each member's marks,
// then its subtotal; a mark that does not compute shows why in its remarks.
std::vector<csv::Row> schedule_rows(const takeoff::Project& p, int floor);
// The summary: a row per floor, a column per diameter, kg, totals both ways
// and the tonnes.
std::vector<csv::Row> summary_rows(const takeoff::Project& p);

// A text as lines of about even length, each held together with no-break
// blanks, so that a sheet's column takes the width of its longest line:
// as few lines as keep each to about `letters_a_line`; a short text as it is.
QString in_even_lines(const QString& text, int letters_a_line = 24);

// Where a row's shape sketch is drawn in the `room` of its cell, in a font
// of `line_height`: about two lines high at most, never flat.
QRectF sketch_box(const QRectF& room, double line_height);

// The schedule of every floor (a table each) and the summary last.
sheets::Document project_sheets(const takeoff::Project& p);
// Every floor's schedule and the summary, one after the other, for a CSV file.
std::vector<csv::Row> project_rows(const takeoff::Project& p);

}  // namespace vardel::takeoff_sheets
