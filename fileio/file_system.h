// The system calls of the file layer behind one interface (the calls of
// each system in a file of their own: file_system_posix.cpp,
// file_system_windows.cpp), and the rules every open of the record file,
// the reports' reading and the CSV writer follows, in open_file().
#pragma once

#include <fcntl.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The file layer takes the flags of POSIX open; these two exist on one
// platform only (O_CLOEXEC on POSIX, O_BINARY on Windows) and are no-ops on
// the other.
#ifndef O_CLOEXEC
#define O_CLOEXEC 0
#endif
#ifndef O_BINARY
#define O_BINARY 0
#endif

namespace fileio {

// Flags POSIX has and Windows lacks. On Windows they are bits of their own
// that only FileSystem::open reads (never passed to the C library).
#ifdef _WIN32
inline constexpr int open_non_blocking = 0;          // opening a Windows file never waits
inline constexpr int open_no_follow = 0x01000000;    // FILE_FLAG_OPEN_REPARSE_POINT
inline constexpr int open_no_terminal = 0;
#else
inline constexpr int open_non_blocking = O_NONBLOCK;
inline constexpr int open_no_follow = O_NOFOLLOW;
inline constexpr int open_no_terminal = O_NOCTTY;
#endif

// The errno of an open that found no regular file: a FIFO, a folder, a
// device, a link where none may be.
inline constexpr int not_a_regular_file = ENODEV;

// Whether a path is there: Unknown when asking failed for another reason
// than its absence (no right to look, an I/O error, ...).
enum class Presence { Absent, Present, Unknown };

// What an open file is: Unknown when asking failed.
enum class FileKind { Regular, Other, Unknown };

// The system calls the file layer makes. Tests put in one that fails a
// chosen call; the program uses real_file_system(). A failing call returns
// -1 and leaves its cause in errno. Offsets and byte counts are 64-bit on
// every platform. Paths are UTF-8 on Windows, the local encoding elsewhere.
class FileSystem {
public:
    virtual ~FileSystem() = default;
    // flags and mode as for POSIX open (O_RDWR, O_CREAT, O_TRUNC, ...), and
    // open_no_follow. Call it through open_file(), which adds the rules.
    virtual int open(const std::string& path, int flags, int mode);
    virtual FileKind kind(int fd);
    virtual std::int64_t pread(int fd, void* buf, std::size_t n, std::int64_t at);
    virtual std::int64_t pwrite(int fd, const void* buf, std::size_t n, std::int64_t at);
    virtual int fsync(int fd);
    virtual int close(int fd);
    // Replaces `to` by `from` in one step (`to` may exist).
    virtual int rename(const std::string& from, const std::string& to);
    virtual int unlink(const std::string& path);
    virtual std::int64_t size(int fd);  // -1 on failure
    // Cuts or extends the file to `length` bytes.
    virtual int truncate(int fd, std::int64_t length);
    virtual Presence presence(const std::string& path);
    // Makes the renames in a directory durable.
    virtual int sync_directory(const std::string& directory);
    // The path of the file `path` names once its links are followed (the
    // path itself when it is no link, or names nothing yet).
    virtual int follow_links(const std::string& path, std::string& out);
};
FileSystem& real_file_system();

#ifdef _WIN32
// A UTF-8 text as Windows' UTF-16, for its wide calls.
std::wstring widen(std::string_view utf8);
#endif

// What a file is opened for.
enum class Opening {
    Read,             // an existing file, for reading
    ReadWrite,        // an existing file, for reading and writing
    ReadWriteCreate,  // the same, created empty when missing
    Write,            // an existing file, for writing (nothing is changed)
    Fresh,            // created or emptied for reading and writing, never through a link
    New,              // created for writing where nothing has the name yet, never through a link
};

// Opens `path` for `how`: never waiting (a FIFO or a device with nobody at
// its other end returns at once) and keeping only a regular file; anything
// else is closed again and fails with errno not_a_regular_file. New fails
// with EEXIST when the name is taken, by a link too; a file New made and
// then refused (its kind could not be asked) is removed again.
int open_file(FileSystem& fs, const std::string& path, Opening how);

}  // namespace fileio
