// Reading a whole file by the opening rules, and writing one so that it is
// whole or not there: a temporary file beside the target, synced, then
// renamed over it in one step.
#pragma once

#include "file_system.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace fileio {

// What a save did. `error` is the errno of the failing call. Target: the
// file chosen is there but may not be replaced: read-only (EACCES, EPERM,
// EROFS), held by another program (EBUSY), or no regular file
// (not_a_regular_file).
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
                     FileSystem& fs = real_file_system());

// What a whole read gave. `error` is the errno of the failing call: Open
// with not_a_regular_file for a FIFO, a folder or a device (never waited
// on), Large (EFBIG) for a file longer than the limit.
struct Read {
    enum Step { Done, Open, Large, Failed } step = Done;
    int error = 0;
    std::string bytes;
    explicit operator bool() const { return step == Done; }
};

// The whole of the regular file `path`, at most `limit` bytes (a file
// growing while it is read is cut off at the limit and refused as Large).
Read read_whole(const std::string& path, std::size_t limit, FileSystem& fs = real_file_system());

}  // namespace fileio
