// The slab record file all.rnf: records of 480 bytes, twelve text fields of
// 40 bytes each in Windows-1256, blank-padded, no header, no terminator.
#pragma once

#include <fcntl.h>

#include <array>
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

namespace slabfile {

inline constexpr int field_count = 12;
inline constexpr int field_width = 40;
inline constexpr int record_length = field_count * field_width;  // 480

inline constexpr const char* file_name = "all.rnf";
inline constexpr const char* temp_name = "all.tmp";

// A deletion copies this many whole records (about 1 MiB) per read and write.
inline constexpr int copy_block_records = (1 << 20) / record_length;  // 2184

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

// Whether a path is there: Unknown when asking failed for another reason
// than its absence (no right to look, an I/O error, ...).
enum class Presence { Absent, Present, Unknown };

// The system calls the record file makes. Tests put in one that fails a
// chosen call; the program uses real_file_system(). A failing call returns
// -1 and leaves its cause in errno. Offsets and byte counts are 64-bit on
// every platform.
class FileSystem {
public:
    virtual ~FileSystem() = default;
    // flags and mode as for POSIX open (O_RDWR, O_CREAT, O_TRUNC, ...).
    virtual int open(const std::string& path, int flags, int mode);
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
};
FileSystem& real_file_system();

// What failed, for the message the slab form shows.
// Open: all.rnf (or a fresh all.tmp) could not be opened or created.
// Read, Write, Size: reading, writing or measuring a file failed.
// Sync: all.tmp did not reach the disk. Replace: all.tmp could not take the
// place of all.rnf (at a deletion, or all.tmp left by one at open).
// NotOpen: no open record file. A record number out of range fails as Read
// or Write with EINVAL. ReadOnly: all.rnf is open for reading only (the
// error says why writing was refused). TempKept: a deletion found an all.tmp
// that may hold records and left everything as it was.
enum class Failure { None, Open, Read, Write, Sync, Size, Replace, NotOpen, ReadOnly, TempKept };

// When a rename went through but the directory sync after it failed, the
// call reports failure None with that errno in `error`: the file was
// replaced and every record is safe; only a power cut could still bring the
// file as it was before back.
struct Status {
    Failure failure = Failure::None;
    int error = 0;  // errno of the failing call
    explicit operator bool() const { return failure == Failure::None; }
};

// The open record file. One handle on all.rnf at a time.
class RecordFile {
public:
    explicit RecordFile(std::string directory = ".", FileSystem& fs = real_file_system());
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    // Opens all.rnf, creating it empty when missing; one that may not be
    // written is opened for reading only. An all.tmp beside a missing
    // all.rnf is what an interrupted replace left: it becomes all.rnf.
    // Beside all.rnf it is removed only when it is provably a copy that a
    // deletion began and never put in place (all.rnf less one record, or
    // the start of that); otherwise both stay and temp_kept() says so.
    Status open();
    bool is_open() const { return fd_ >= 0; }
    bool read_only() const { return is_open() && read_only_; }
    int read_only_error() const { return read_only_error_; }  // why writing was refused
    bool temp_kept() const { return temp_kept_; }
    void close();

    // Length of the file in bytes (-1 when not open or unknown).
    std::int64_t size() const;
    // Records a file of `bytes` counts: bytes ÷ 480 rounded to the nearest
    // whole number, halves to the even neighbour; at least 1.
    static std::int64_t counted_records(std::int64_t bytes);
    std::int64_t counted_records() const { return counted_records(size()); }

    // Record n, counted from 1. A record beyond the end reads as twelve
    // empty fields; one cut short reads its bytes, the missing ones blank.
    Status read(std::int64_t n, Record& out) const;
    // Writes record n; beyond the end the file grows (bytes between the old
    // end and the record become blanks). A growth that fails is undone.
    Status write(std::int64_t n, const Record& record);
    // Removes record n of 1..record_count: the other records are copied
    // into a fresh all.tmp, which is synced and then renamed over all.rnf
    // in one step; the new file is open afterwards. At no moment is there
    // no all.rnf. On any failure all.rnf stays as it was, and open. An
    // all.tmp that may hold records is never emptied (TempKept).
    Status remove(std::int64_t n, std::int64_t record_count);

private:
    std::string path(const char* name) const;
    Status reopen_after(Status failed);
    Status open_file();
    // Whether all.tmp is there and may hold records all.rnf lacks.
    bool temp_holds_records();
    bool is_stale_copy(int temp_fd);
    std::string dir_;
    FileSystem& fs_;
    int fd_ = -1;
    bool read_only_ = false;
    int read_only_error_ = 0;  // why all.rnf could not be opened for writing
    bool temp_kept_ = false;
};

}  // namespace slabfile
