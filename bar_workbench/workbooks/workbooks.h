// Vardel's tables as Excel workbooks: the slab records' export, the steel by
// diameter and the cutting list (totals, patterns, pieces, order lines, a
// sheet each), the figures as the program shows them and the totals as
// formulas with their results.
#pragma once

#include "cutting.h"
#include "slab_export.h"
#include "steel_summary.h"
#include "takeoff.h"
#include "xlsx.h"

#include <functional>
#include <string>
#include <vector>

namespace workbooks {

inline constexpr const char* program = "الأطوال والأوزان المطلوبة فى المنشآت الخرسانية - برنامج Vardel";

// A text as a cell: a number (its decimals as typed) when it reads strictly
// as one, else the text.
xlsx::Cell typed_cell(const std::string& text);

// The records as exported: the heading, then each record's texts.
xlsx::Workbook slab_records(const slabfile::ExportTable& table);

// The steel by diameter with the total row as sums.
xlsx::Workbook steel_summary(const slabcalc::SteelSummary& s);

// The cutting list: the plan of `pieces` at `settings`. The pieces sheet
// comes first, so that the workbook imported again (or given to vardel-cut)
// is the same pieces; the totals are in view when it opens.
xlsx::Workbook cutting_list(const cutting::Plan& plan, const std::vector<cutting::Piece>& pieces,
                            const cutting::Settings& settings);

// The same, the pieces handed over by `each_piece` (it calls its argument
// with each piece, in the schedule's order) and the patterns taken from
// `plan`, a row at a time as the workbook is written: a schedule of a
// million rows is never held whole. `plan` outlives the workbook.
using PieceSource = std::function<void(const std::function<void(const cutting::Piece&)>&)>;
xlsx::Workbook cutting_list_streamed(const cutting::Plan& plan, PieceSource each_piece, const cutting::Settings& settings);

// Whether a file name asks for a workbook: it ends in ".xlsx", any case.
bool names_workbook(const std::string& path);

// Where each sheet of cutting_list() stands; a plan that cuts remnants on
// hand lists them on a last sheet.
enum CuttingSheet { Pieces = 0, Totals = 1, Patterns = 2, Order = 3, RemnantsUsed = 4 };

// The takeoff: a sheet per floor (each mark's bars × cutting length × unit
// weight as its mass, the floor's total a sum) and the summary by floor and
// diameter, its row and column totals sums. Marks that do not read keep
// their texts and no mass, as on screen.
xlsx::Workbook takeoff(const takeoff::Project& project);

}  // namespace workbooks
