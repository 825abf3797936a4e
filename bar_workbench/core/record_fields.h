// The fields of a slab record of all.rnf: twelve texts of 40 bytes each in
// Windows-1256, blank-padded, no terminator.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace slabfile {

inline constexpr int field_count = 12;
inline constexpr int field_width = 40;
inline constexpr int record_length = field_count * field_width;  // 480

// The twelve texts of one record, as UTF-8.
using Record = std::array<std::string, field_count>;

// A text as a stored field: Windows-1256, its first 40 characters,
// padded with blanks to exactly 40 bytes. A character the code page lacks
// is stored as its usual equivalent (Arabic-Indic digits as 0-9, ...), or
// else as "?", as is each broken piece of invalid UTF-8.
std::string encode_field(std::string_view utf8);
// A stored field (up to 40 bytes) back to UTF-8, leading and trailing blanks
// removed. NUL bytes, the fill of files grown by other programs, read as
// blanks.
std::string decode_field(std::string_view bytes);

// Whether all twelve texts are empty (as Add leaves a record).
bool is_blank(const Record& r);

}  // namespace slabfile
