// Tables as text for a spreadsheet: CSV files (RFC 4180, UTF-8 with a
// byte-order mark, CRLF line ends, so that a spreadsheet on an Arabic
// Windows opens them with the Arabic intact), and tab-separated text for
// the clipboard; they are saved whole through the file layer (whole_file.h).
#pragma once

#include "whole_file.h"

#include <string>
#include <string_view>
#include <vector>

namespace csv {

using Row = std::vector<std::string>;

inline constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// A text a spreadsheet would take for a formula (it starts with =, +, -,
// @, a tab or a carriage return) gets a leading apostrophe, which makes it
// plain text there; a text that reads strictly as a number (-5, +2.5,
// 1e3) stays as it is.
std::string as_text(std::string_view text);
// One field (through as_text): quoted when it holds a comma, a quote, a
// line break or blanks at either end (which some spreadsheets drop), its
// quotes doubled.
std::string field(std::string_view text);
// The fields joined by commas, ended by CRLF.
std::string line(const Row& fields);
// The byte-order mark, then every row as a line.
std::string document(const std::vector<Row>& rows);

// Cells (through as_text) joined by tabs, rows ended by line feeds; a tab
// or line break inside a cell becomes a blank, so that every cell stays in
// its place.
std::string tab_separated(const std::vector<Row>& rows);

}  // namespace csv
