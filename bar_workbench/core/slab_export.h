// The slab records as a spreadsheet: a heading row with the caption of each
// box of the slab form, then one row per record that holds anything, its
// twelve texts as stored.
#pragma once

#include "csv.h"
#include "record_file.h"

#include <array>
#include <string_view>
#include <vector>

namespace slabfile {

// The captions of the twelve boxes, in the order of a record's fields.
const std::array<std::string_view, field_count>& record_headings();

// The heading row and a row for each record but the blank ones (as Add
// leaves the last), which are only counted.
struct ExportTable {
    std::vector<csv::Row> rows;
    long long blank = 0;
};
ExportTable export_rows(const std::vector<Record>& records);

}  // namespace slabfile
