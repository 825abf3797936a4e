// A bar schedule made elsewhere, as a CSV file: diameter (mm), cut length
// (m), count and an optional mark per row; comma or semicolon between the
// fields; UTF-8 with or without a byte-order mark, or Windows-1256 (bytes
// that are not UTF-8). A first row that is not numbers is a heading. Numbers
// read as in the forms (Arabic-Indic digits, the Arabic decimal separator;
// the decimal sign is the point); lengths are rounded to the millimetre.
// Blank rows are skipped; fields may be quoted (RFC 4180).
#pragma once

#include "cutting.h"

#include <string>
#include <string_view>
#include <vector>

namespace cutting {

// A row that does not read, with its number in the file (from 1) and why
// (Arabic, UTF-8). Nothing of it is guessed.
struct BadRow {
    long long row = 0;
    std::string why;
};

struct Schedule {
    std::vector<Piece> pieces;  // source: the mark, or the row number (digits)
    std::vector<BadRow> bad;
    bool heading = false;       // the first row was taken as a heading
};

Schedule read_schedule(std::string_view bytes);

}  // namespace cutting
