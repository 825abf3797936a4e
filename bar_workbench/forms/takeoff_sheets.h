// What the takeoff prints and saves: the bar bending schedule of each floor
// (member subtotals) and the project summary of floors × diameters, as
// sheets in the layout of every printed sheet and as rows for a CSV file.
// The project's lines head every sheet, with the length and unit-weight
// rules used.
#pragma once

#include "csv.h"
#include "sheet.h"
#include "takeoff.h"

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

// The schedule of every floor (a table each) and the summary last.
sheets::Document project_sheets(const takeoff::Project& p);
// Every floor's schedule and the summary, one after the other, for a CSV file.
std::vector<csv::Row> project_rows(const takeoff::Project& p);

}  // namespace vardel::takeoff_sheets
