// The slab record file all.rnf: records of 480 bytes (record_fields.h), no
// header, no terminator; the file layer it uses is file_system.h.
#pragma once

#include "file_system.h"  // the shared file layer
#include "record_names.h"
#include "record_fields.h"

#include <cstdint>
#include <string>

namespace slabfile {

// The record logic works through the shared file layer.
using fileio::FileKind;
using fileio::FileSystem;
using fileio::Opening;
using fileio::Presence;
using fileio::not_a_regular_file;
using fileio::real_file_system;

inline constexpr const char* file_name = fileio::record_file_name;
inline constexpr const char* temp_name = fileio::record_temp_name;

// A deletion copies this many whole records (about 1 MiB) per read and write.
inline constexpr int copy_block_records = (1 << 20) / record_length;  // 2184

// What failed, for the message the slab form shows.
// Open: all.rnf (or a fresh all.tmp) could not be opened or created, or
// is no regular file (error fileio::not_a_regular_file).
// Read, Write, Size: reading, writing or measuring a file failed.
// Sync: all.tmp did not reach the disk. Replace: all.tmp could not take the
// place of all.rnf (at a deletion, or all.tmp left by one at open).
// NotOpen: no open record file. A record number out of range fails as Read
// or Write with EINVAL. ReadOnly: all.rnf is open for reading only (the
// error says why writing was refused). TempKept: an all.tmp that may hold
// records (error EEXIST), or that is no regular file (fileio::not_a_regular_file),
// was left as it was, and so was everything else: at a deletion; or at
// open, where all.rnf is missing and all.tmp may hold the records
// (error ENOENT), so no empty all.rnf is made in their stead.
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
    explicit RecordFile(std::string directory = ".", fileio::FileSystem& fs = fileio::real_file_system());
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    // Opens all.rnf, creating it empty when missing; one that may not be
    // written is opened for reading only. An all.tmp beside a missing
    // all.rnf is what an interrupted replace left: it becomes all.rnf.
    // Beside an empty all.rnf a non-empty all.tmp is that too, and takes
    // its place. Beside all.rnf it is removed only when it is provably a
    // copy that a deletion began and never put in place (all.rnf less one
    // record, or the start of that); otherwise both stay and temp_kept()
    // says so. While all.tmp may hold the only copy of the records (asking
    // whether it or all.rnf is there failed), a missing all.rnf is not
    // created: the open fails with TempKept.
    Status open();
    bool is_open() const { return fd_ >= 0; }
    bool read_only() const { return is_open() && read_only_; }
    int read_only_error() const { return read_only_error_; }  // why writing was refused
    bool temp_kept() const { return temp_kept_; }
    // all.tmp is there but no regular file (a FIFO, a folder): left alone.
    bool temp_unusable() const { return temp_unusable_; }
    void close();

    // Length of the file in bytes (-1 when not open or unknown).
    std::int64_t size() const;
    // Records a file of `bytes` counts: bytes ÷ 480 rounded to the nearest
    // whole number, halves to the even neighbour; at least 1. Measure once
    // and count that: the second form counts a failed measurement as 1.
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
    // What an all.tmp beside all.rnf is.
    enum class Temp {
        None,      // not there, or a copy whose every record all.rnf holds
        Records,   // may hold records all.rnf lacks
        Replaces,  // holds records, and all.rnf is empty: the replace it was
        Unusable,  // no regular file
    };
    std::string path(const char* name) const;
    Status reopen_after(Status failed);
    Status open_records(bool create);
    Temp examine_temp();
    bool is_stale_copy(int temp_fd);
    std::string dir_;
    fileio::FileSystem& fs_;
    int fd_ = -1;
    bool read_only_ = false;
    int read_only_error_ = 0;  // why all.rnf could not be opened for writing
    bool temp_kept_ = false;
    bool temp_unusable_ = false;
};

}  // namespace slabfile
