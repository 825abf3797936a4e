// The standard streams of a console program on each system, chosen once:
// text to a Windows console goes as Unicode (so Arabic and "Ø" show
// whatever the console's code page); to a pipe or a file it goes as UTF-8
// bytes without a byte-order mark (scripts and spreadsheets read them, and
// a mark would end up in the middle of joined outputs). On Windows a
// console whose program's output runs into a pipe (`| more`) is switched to
// UTF-8 (code page 65001), so that the program at the pipe's end shows it.
#pragma once

#include "whole_file.h"

#include <cstddef>
#include <string_view>

namespace fileio::console {

enum class Stream { Out, Err };

// Once, before the first write: a closed pipe becomes an error to report
// (POSIX: no SIGPIPE), and the encoding is chosen (Windows).
void prepare();

// Writes all of `utf8`; false with errno when it could not (ENOSPC on a
// full disk, EPIPE for a pipe nobody reads).
bool write(Stream stream, std::string_view utf8);

// Ends the standard output: what the system still holds is written (and the
// stream closed); false with errno when that failed.
bool finish_output();

// The whole standard input (a pipe, a file, a terminal until its end), at
// most `limit` bytes (Large beyond).
Read read_input(std::size_t limit);

}  // namespace fileio::console
