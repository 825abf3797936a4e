/*
 * Loads the records of all.rnf into memory by running RecordFile over a wrapper that forwards
 * reads and refuses changes. read_snapshot opens, measures once, then reads from record 1 up to
 * the count; a failure at any step drops the records already read and returns just a result and an
 * error. put_shown lays one edited record over such a list.
 */
#include "record_snapshot.h"

#include <cerrno>
#include <fcntl.h>

namespace slabfile {

namespace {
int refuse() {
    errno = EACCES;
    return -1;
}

Snapshot without_records(Snapshot::Result result, int error = 0) {
    Snapshot s;
    s.result = result;
    s.error = error;
    return s;
}
}  // namespace

int ReadOnlyFiles::open(const std::string& path, int flags, int mode) {
    // RecordFile asks to create a missing file; with these bits cleared the open fails with ENOENT
    // instead, which read_snapshot reports as Missing.
    const int writing = O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | O_APPEND | O_EXCL;
    return inner_.open(path, (flags & ~writing) | O_RDONLY, mode);
}
FileKind ReadOnlyFiles::kind(int fd) { return inner_.kind(fd); }
std::int64_t ReadOnlyFiles::pread(int fd, void* buf, std::size_t n, std::int64_t at) {
    return inner_.pread(fd, buf, n, at);
}
std::int64_t ReadOnlyFiles::pwrite(int, const void*, std::size_t, std::int64_t) { return refuse(); }
int ReadOnlyFiles::fsync(int) { return 0; }
int ReadOnlyFiles::close(int fd) { return inner_.close(fd); }
int ReadOnlyFiles::rename(const std::string&, const std::string&) { return refuse(); }
int ReadOnlyFiles::unlink(const std::string&) { return refuse(); }
std::int64_t ReadOnlyFiles::size(int fd) { return inner_.size(fd); }
int ReadOnlyFiles::truncate(int, std::int64_t) { return refuse(); }
Presence ReadOnlyFiles::presence(const std::string&) { return Presence::Absent; }
int ReadOnlyFiles::sync_directory(const std::string&) { return 0; }
int ReadOnlyFiles::follow_links(const std::string& path, std::string& out) { return inner_.follow_links(path, out); }

Snapshot read_snapshot(const std::string& directory, FileSystem& fs) {
    ReadOnlyFiles reading(fs);
    RecordFile file(directory, reading);
    errno = 0;
    if (const Status s = file.open(); !s)
        return s.error == ENOENT ? without_records(Snapshot::Missing) : without_records(Snapshot::Unreadable, s.error);
    // Measured once: a second measurement that failed would count one record.
    errno = 0;
    // errno is cleared first so that a failure that sets none is reported as EIO, not as a stale
    // error.
    const std::int64_t bytes = file.size();
    if (bytes < 0) return without_records(Snapshot::Unmeasured, errno != 0 ? errno : EIO);
    // 720 bytes count as 2 records, the second padded with blanks; an empty file still gives one
    // blank record.
    const long long count = RecordFile::counted_records(bytes);
    if (count > snapshot_limit) return without_records(Snapshot::TooLarge);
    Snapshot snap;
    snap.records.reserve(static_cast<std::size_t>(count));
    for (long long n = 1; n <= count; ++n) {
        Record r;
        // The cast cannot overflow, as count is at most snapshot_limit here.
        if (const Status s = file.read(static_cast<int>(n), r); !s) return without_records(Snapshot::Unreadable, s.error);
        snap.records.push_back(std::move(r));
    }
    return snap;
}

void put_shown(std::vector<Record>& records, long long number, const Record& boxes) {
    if (number < 1 || number > snapshot_limit) return;
    if (records.size() < static_cast<std::size_t>(number)) records.resize(static_cast<std::size_t>(number));
    Record& r = records[static_cast<std::size_t>(number - 1)];
    // The round trip drops outer blanks and turns Arabic-Indic digits into 0-9, as saving and
    // rereading would.
    for (int k = 0; k < field_count; ++k) r[k] = decode_field(encode_field(boxes[k]));
}

}  // namespace slabfile
