// Workbooks (.xlsx) read back: the sheets' names, and a sheet's cells row by
// row (numbers, shared or inline strings, formulas by their stored
// results). A file that is not a workbook, is damaged or too large, or whose
// parts expand beyond a sane size (a zip bomb), gives an Arabic reason and
// no rows; the expanding stops as soon as the limit is passed.
#pragma once

#include "schedule.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace xlsx_read {

struct Limits {
    std::size_t file_bytes = 64u << 20;       // the workbook as stored
    std::size_t part_bytes = 256u << 20;      // one part (a sheet, the strings) expanded
    std::size_t shared_strings = 1u << 20;    // strings in the shared table
};

struct Cell {
    enum Kind { Empty, Text, Number, Boolean, Error } kind = Empty;
    std::string text;     // the text; for a number its shortest form ("4.35")
    double number = 0;
    std::string formula;  // without "=", when the cell holds one
};

struct SheetInfo {
    std::string name;
    std::string part;  // "xl/worksheets/sheet1.xml"
};

// A sheet's view and size as read.
struct SheetRead {
    bool ok = false;
    std::string why;               // Arabic, when !ok
    bool right_to_left = false;
    bool frozen = false;           // a pane frozen above some row
    long long rows = 0;            // rows handed on
};

// Row number (from 1) and its cells from column A; merged cells other than
// the first of their area are empty, as stored.
using RowHandler = std::function<void(long long row, std::span<const Cell> cells)>;

class Workbook {
public:
    explicit Workbook(std::string_view bytes, Limits limits = {});  // the bytes must outlive it
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    bool ok() const;
    const std::string& why() const;  // Arabic, when !ok()
    const std::vector<SheetInfo>& sheets() const;
    SheetRead read(std::size_t sheet, const RowHandler& each);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Whether the bytes start as a zip archive does.
bool looks_like_zip(std::string_view bytes);

// The schedule of a sheet, read by the same rules as a CSV file's; an
// unreadable workbook gives `why` and no pieces.
struct WorkbookSchedule {
    std::string why;  // empty: read
    std::vector<std::string> sheets;
    cutting::Schedule schedule;
};
WorkbookSchedule read_workbook_schedule(std::string_view bytes, std::size_t sheet = 0, Limits limits = {});

// A schedule file of either kind, told by its bytes: a workbook's first
// sheet, or a text file as read_schedule reads it. `why` is set (and no
// pieces given) when a workbook does not read.
cutting::Schedule read_schedule_file(std::string_view bytes, std::string& why, Limits limits = {});

// The same as cells, for the takeoff's import.
struct WorkbookRows {
    std::string why;
    std::vector<std::string> sheets;
    cutting::ReadSchedule rows;
};
WorkbookRows read_workbook_rows(std::string_view bytes, std::size_t sheet = 0, Limits limits = {});

}  // namespace xlsx_read
