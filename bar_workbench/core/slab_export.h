// The slab records as a spreadsheet: a heading row with the caption of each
// box of the slab form, then one row per record, its twelve texts as stored.
#pragma once

#include "csv.h"
#include "record_file.h"

#include <array>
#include <string_view>
#include <vector>

namespace slabfile {

// The captions of the twelve boxes, in the order of a record's fields.
const std::array<std::string_view, field_count>& record_headings();

std::vector<csv::Row> export_rows(const std::vector<Record>& records);

}  // namespace slabfile
