// Tables as text for a spreadsheet: CSV files (RFC 4180, UTF-8 with a
// byte-order mark, CRLF line ends, so that a spreadsheet on an Arabic
// Windows opens them with the Arabic intact), and tab-separated text for
// the clipboard; and writing a file so that it is whole or not there.
#pragma once

#include "record_file.h"

#include <string>
#include <string_view>
#include <vector>

namespace csv {

using Row = std::vector<std::string>;

inline constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// One field: quoted when it holds a comma, a quote, a line break or blanks
// at either end (which some spreadsheets drop), its quotes doubled.
std::string field(std::string_view text);
// The fields joined by commas, ended by CRLF.
std::string line(const Row& fields);
// The byte-order mark, then every row as a line.
std::string document(const std::vector<Row>& rows);

// Cells joined by tabs, rows ended by line feeds; a tab or line break inside
// a cell becomes a blank, so that every cell stays in its place.
std::string tab_separated(const std::vector<Row>& rows);

// What a save did. `error` is the errno of the failing call.
struct Saved {
    enum Step { Done, Open, Write, Replace } step = Done;
    int error = 0;
    explicit operator bool() const { return step == Done; }
};

// Writes `bytes` to a temporary file beside `path`, syncs it and renames it
// over `path` in one step: `path` afterwards holds either all of `bytes` or
// what it held before, and the temporary file is gone. Never touches a file
// of that folder other than `path`. Paths are UTF-8.
Saved save_replacing(const std::string& path, std::string_view bytes,
                     slabfile::FileSystem& fs = slabfile::real_file_system());

}  // namespace csv
