// The names of Vardel's record file and its temporary copy, and the one
// check every writer of both programs makes before replacing a file:
// whether the path is one of them in the current folder.
#pragma once

#include <string>

namespace fileio {

inline constexpr const char* record_file_name = "all.rnf";
inline constexpr const char* record_temp_name = "all.tmp";

// Whether `path` (UTF-8 on Windows) names all.rnf or all.tmp of the current
// folder: as written, through a link or another path to the same folder,
// or as another name (a hard link) of the same file. Names compare without
// case on Windows. When in doubt (the folder cannot be looked at) the names
// are compared as written.
bool is_record_file(const std::string& path);

}  // namespace fileio
