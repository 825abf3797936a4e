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

// What a save did. `error` is the errno of the failing call. Target: the
// file chosen is there but may not be replaced: read-only (EACCES, EPERM,
// EROFS), held by another program (EBUSY), or no regular file
// (slabfile::not_a_regular_file).
struct Saved {
    enum Step { Done, Target, Open, Write, Replace } step = Done;
    int error = 0;
    explicit operator bool() const { return step == Done; }
};

// The name of a save's temporary file for `target`, the n-th tried: one
// that neither a record file nor a file Vardel saves ends in.
std::string temporary_name(const std::string& target, int n);

// Writes `bytes` to a temporary file beside `path`, syncs it and renames it
// over `path` in one step: `path` afterwards holds either all of `bytes` or
// what it held before, and the temporary file is gone. A link is followed:
// the file it names is replaced and the link stays. The temporary file is
// made anew (never an existing file or a link). Never touches another file
// of that folder. Paths are UTF-8 on Windows.
Saved save_replacing(const std::string& path, std::string_view bytes,
                     slabfile::FileSystem& fs = slabfile::real_file_system());

}  // namespace csv
