// Tables written as Excel workbooks (.xlsx, through libxlsxwriter): each
// sheet right to left under an Arabic name, the program, the table's title
// and the date on its first rows, a bold heading row that stays in view,
// columns as wide as their contents, numbers stored as numbers with the
// decimals shown on screen, and totals as formulas that also carry their
// results, so a viewer that never recalculates shows the program's figures.
#pragma once

#include "file_system.h"
#include "whole_file.h"

#include <functional>
#include <string>
#include <vector>

namespace xlsx {

struct Cell {
    enum Kind { Empty, Text, Number, Formula } kind = Empty;
    std::string text;     // the text, or the formula without its "="
    double number = 0;    // the number, or the formula's result
    int decimals = 0;     // shown after the point
    bool bold = false;

    static Cell blank() { return {}; }
    static Cell of_text(std::string t, bool bold = false) { return {Text, std::move(t), 0, 0, bold}; }
    static Cell of_number(double v, int decimals = 0, bool bold = false) { return {Number, {}, v, decimals, bold}; }
    static Cell of_formula(std::string f, double result, int decimals = 0, bool bold = true) {
        return {Formula, std::move(f), result, decimals, bold};
    }
};

using Row = std::vector<Cell>;
// Takes the rows of a long table one at a time, as they are made.
using RowSink = std::function<void(const Row&)>;

struct Sheet {
    std::string name;                  // at most 31 characters, none of []:*?/\ (others are replaced)
    std::vector<std::string> titles;   // the first rows: program, table title, date, more lines
    std::vector<std::string> heading;  // the bold row kept in view
    std::vector<Row> rows;
    // Rows after `rows`, handed to the sink one at a time and never held
    // together (a schedule of a million rows). ref() and sum_above() know
    // only `rows`.
    std::function<void(const RowSink&)> more_rows;

    // Where the rows start in the sheet (0-based, for formulas): after the
    // titles, a blank row and the heading.
    int first_row() const;
    // "C7": column c (0-based) of rows[r].
    std::string ref(std::size_t r, int c) const;
    // "SUM(C6:C9)": column c of every row so far.
    std::string sum_above(int c) const;
};

struct Workbook {
    std::vector<Sheet> sheets;
    std::size_t shown = 0;  // the sheet in view when opened
};

// "A", "B", ... "Z", "AA": column c (0-based).
std::string column_name(int c);

// The date line of the titles: "التاريخ : 2027/01/03 23:15".
std::string date_line();

// The number as its shortest text in the C locale ("4.35"), whatever the
// user's locale.
std::string number_text(double v, int decimals);

struct Written {
    bool ok = false;
    std::string why;            // Arabic, when !ok
    fileio::Saved saved;        // the save's step and errno, when it failed there
    bool record_file = false;   // refused: the path names all.rnf or all.tmp
};

// The workbook's bytes, or empty with `why` set (Arabic). The sheets are
// written row by row (libxlsxwriter's constant memory, texts in their cells
// rather than shared), so a long table costs a row's memory.
std::string workbook_bytes(const Workbook& book, std::string* why = nullptr);

// The workbook written whole at `path` (UTF-8 on Windows): libxlsxwriter
// writes it to a folder of its own, then the bytes replace `path` in one
// step, or `path` is left as it was. Never in the place of all.rnf or
// all.tmp of the current folder.
Written write(const std::string& path, const Workbook& book,
              fileio::FileSystem& fs = fileio::real_file_system());

}  // namespace xlsx
