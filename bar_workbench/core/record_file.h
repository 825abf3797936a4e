// The slab record file all.rnf: records of 480 bytes, twelve text fields of
// 40 bytes each in Windows-1256, blank-padded, no header, no terminator.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace slabfile {

inline constexpr int field_count = 12;
inline constexpr int field_width = 40;
inline constexpr int record_length = field_count * field_width;  // 480

inline constexpr const char* file_name = "all.rnf";
inline constexpr const char* temp_name = "all.tmp";

// The twelve texts of one record, as UTF-8.
using Record = std::array<std::string, field_count>;

// A text as a stored field: Windows-1256, its first 40 characters,
// padded with blanks to exactly 40 bytes.
std::string encode_field(std::string_view utf8);
// A stored field (up to 40 bytes) back to UTF-8, leading and trailing blanks
// removed.
std::string decode_field(std::string_view bytes);

// The system calls the record file makes. Tests put in one that fails a
// chosen call; the program uses real_file_system().
class FileSystem {
public:
    virtual ~FileSystem() = default;
    virtual int open(const std::string& path, int flags, int mode);
    virtual ssize_t pread(int fd, void* buf, size_t n, off_t at);
    virtual ssize_t pwrite(int fd, const void* buf, size_t n, off_t at);
    virtual int ftruncate(int fd, off_t length);
    virtual int fsync(int fd);
    virtual int close(int fd);
    virtual int rename(const std::string& from, const std::string& to);
    virtual int unlink(const std::string& path);
    virtual off_t size(int fd);  // -1 on failure
    virtual bool exists(const std::string& path);
};
FileSystem& real_file_system();

// What failed, for the message the slab form shows.
enum class Failure { None, Open, Read, Write, Sync, Size, Replace, NotOpen };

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

    // Opens all.rnf, creating it empty when missing. An all.tmp beside a
    // missing all.rnf is what an interrupted replace left: it becomes
    // all.rnf. Beside an existing all.rnf it is stale and removed.
    Status open();
    bool is_open() const { return fd_ >= 0; }
    void close();

    // Length of the file in bytes (-1 when not open or unknown).
    long long size() const;
    // Records the form counts: size ÷ 480 rounded to the nearest whole
    // number, halves to the even neighbour; at least 1.
    int counted_records() const;

    // Record n, counted from 1. A record beyond the end reads as twelve
    // empty fields; one cut short reads its bytes, the missing ones blank.
    Status read(int n, Record& out) const;
    // Writes record n; beyond the end the file grows.
    Status write(int n, const Record& record);
    // Removes record n of 1..record_count: the other records are copied
    // into a fresh all.tmp, which is synced and then renamed over all.rnf
    // in one step; the new file is open afterwards. On any failure all.rnf
    // stays as it was, and open.
    Status remove(int n, int record_count);

private:
    std::string path(const char* name) const;
    std::string dir_;
    FileSystem& fs_;
    int fd_ = -1;
};

}  // namespace slabfile
