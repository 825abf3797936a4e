// Every record of all.rnf at one moment, for the reports: read through the
// record file's own reader, on a file layer that can only read, so that
// nothing is created, recovered, renamed or written.
#pragma once

#include "record_file.h"

#include <string>
#include <vector>

namespace slabfile {

// The file layer `inner` with every change refused: files open for reading
// only and are never created, and no path counts as existing, so that the
// record file's recovery of a left-over all.tmp never starts.
class ReadOnlyFiles : public FileSystem {
public:
    explicit ReadOnlyFiles(FileSystem& inner) : inner_(inner) {}
    int open(const std::string& path, int flags, int mode) override;
    FileKind kind(int fd) override;
    std::int64_t pread(int fd, void* buf, std::size_t n, std::int64_t at) override;
    std::int64_t pwrite(int fd, const void* buf, std::size_t n, std::int64_t at) override;
    int fsync(int fd) override;
    int close(int fd) override;
    int rename(const std::string& from, const std::string& to) override;
    int unlink(const std::string& path) override;
    std::int64_t size(int fd) override;
    int truncate(int fd, std::int64_t length) override;
    Presence presence(const std::string& path) override;
    int sync_directory(const std::string& directory) override;
    int follow_links(const std::string& path, std::string& out) override;

private:
    FileSystem& inner_;
};

// More records than a building's slabs ever need; a bigger file (or one
// grown by another program) is refused rather than read into memory.
inline constexpr long long snapshot_limit = 100000;

struct Snapshot {
    enum Result { Read, Missing, Unreadable, Unmeasured, TooLarge } result = Read;
    int error = 0;                // errno when Unreadable or Unmeasured
    std::vector<Record> records;  // record n at index n - 1
};

// The records as the slab form counts them (size ÷ 480 rounded, at least
// one; none when there is no all.rnf), from one measurement of its length.
// An all.rnf that is no regular file is Unreadable with not_a_regular_file.
Snapshot read_snapshot(const std::string& directory = ".", FileSystem& fs = real_file_system());

// The record the slab form shows, as the user sees it: its boxes put in
// place of record `number` as a save would store them (cut to 40
// characters, in the code page), the list grown to reach it if needed.
void put_shown(std::vector<Record>& records, long long number, const Record& boxes);

}  // namespace slabfile
