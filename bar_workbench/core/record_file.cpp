#include "record_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <utility>
#include <vector>

namespace slabfile {
namespace {

std::int64_t offset(std::int64_t n) { return (n - 1) * record_length; }

Status fail(Failure failure) { return {failure, errno != 0 ? errno : EIO}; }

// Reads n bytes at `at` into buf; bytes beyond the end of the file keep what
// buf held.
bool read_at(fileio::FileSystem& fs, int fd, char* buf, std::size_t n, std::int64_t at) {
    std::size_t done = 0;
    while (done < n) {
        const std::int64_t got = fs.pread(fd, buf + done, n - done, at + static_cast<std::int64_t>(done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

bool write_at(fileio::FileSystem& fs, int fd, const char* buf, std::size_t n, std::int64_t at) {
    while (n > 0) {
        const std::int64_t put = fs.pwrite(fd, buf, n, at);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return false;
        if (put == 0) {
            errno = EIO;
            return false;
        }
        buf += put;
        n -= static_cast<std::size_t>(put);
        at += put;
    }
    return true;
}

}  // namespace

// ---- the record file ----

RecordFile::RecordFile(std::string directory, fileio::FileSystem& fs)
    : dir_(directory.empty() ? "." : std::move(directory)), fs_(fs) {}

RecordFile::~RecordFile() { close(); }

std::string RecordFile::path(const char* name) const { return dir_ + "/" + name; }

Status RecordFile::open() {
    close();
    temp_kept_ = temp_unusable_ = false;
    const std::string file = path(file_name), temp = path(temp_name);
    Status done;
    bool check_temp = false;
    // Never create all.rnf while all.tmp may hold the records.
    bool create = true;
    switch (fs_.presence(temp)) {
    case fileio::Presence::Absent: break;
    case fileio::Presence::Unknown: create = false; break;
    case fileio::Presence::Present:
        switch (fs_.presence(file)) {
        case fileio::Presence::Absent: {
            // An all.tmp that opens as no regular file holds no records: it
            // stays, and all.rnf is made.
            const int fd = fileio::open_file(fs_, temp, fileio::Opening::Read);
            if (fd < 0 && errno == fileio::not_a_regular_file) {
                temp_unusable_ = true;
                break;
            }
            if (fd >= 0) fs_.close(fd);
            if (fs_.rename(temp, file) != 0) return fail(Failure::Replace);
            if (fs_.sync_directory(dir_) != 0) done.error = errno != 0 ? errno : EIO;
            break;
        }
        case fileio::Presence::Unknown: create = false; break;
        case fileio::Presence::Present: check_temp = true; break;
        }
        break;
    }
    if (Status s = open_records(create); !s) {
        temp_unusable_ = false;
        return !create && s.error == ENOENT ? Status{Failure::TempKept, ENOENT} : s;
    }
    temp_kept_ = !create || temp_unusable_;
    if (!check_temp) return done;
    switch (examine_temp()) {
    case Temp::None: fs_.unlink(temp); break;  // stale; if it stays, the next deletion empties it first
    case Temp::Records: temp_kept_ = true; break;
    case Temp::Unusable: temp_kept_ = temp_unusable_ = true; break;
    case Temp::Replaces:
        // The empty all.rnf holds nothing to lose. Windows replaces no file
        // that is held open.
        close();
        if (fs_.rename(temp, file) != 0) return fail(Failure::Replace);
        if (fs_.sync_directory(dir_) != 0) done.error = errno != 0 ? errno : EIO;
        if (Status s = open_records(false); !s) return s;
        break;
    }
    return done;
}

// all.rnf for reading and writing, created when missing if `create`; for
// reading only when writing is refused.
Status RecordFile::open_records(bool create) {
    const std::string file = path(file_name);
    read_only_ = false;
    int fd = fileio::open_file(fs_, file, create ? fileio::Opening::ReadWriteCreate : fileio::Opening::ReadWrite);
    if (fd < 0) {
        const int why = errno;
        if (why == EACCES || why == EPERM || why == EROFS) {
            fd = fileio::open_file(fs_, file, fileio::Opening::Read);
            if (fd >= 0) read_only_ = true, read_only_error_ = why;
        }
        if (fd < 0) {
            // Refused for writing, then missing or unusable for reading: that says more.
            if (errno != ENOENT && errno != fileio::not_a_regular_file) errno = why;
            return fail(Failure::Open);
        }
    }
    fd_ = fd;
    return {};
}

RecordFile::Temp RecordFile::examine_temp() {
    switch (fs_.presence(path(temp_name))) {
    case fileio::Presence::Absent: return Temp::None;
    case fileio::Presence::Unknown: return Temp::Records;
    case fileio::Presence::Present: break;
    }
    const int temp = fileio::open_file(fs_, path(temp_name), fileio::Opening::Read);
    if (temp < 0) return errno == fileio::not_a_regular_file ? Temp::Unusable : Temp::Records;
    Temp what = is_stale_copy(temp) ? Temp::None : Temp::Records;
    if (what == Temp::Records && fs_.size(fd_) == 0 && fs_.size(temp) > 0) what = Temp::Replaces;
    fs_.close(temp);
    return what;
}

// A deletion copies the records of all.rnf but one, in order, each as 480
// bytes (a short one blank-padded): a smaller all.tmp holding exactly that,
// or the start of it, is such a copy never put in place, and every record
// it holds is in all.rnf.
bool RecordFile::is_stale_copy(int temp) {
    const std::int64_t file_size = fs_.size(fd_), temp_size = fs_.size(temp);
    if (temp_size == 0) return true;  // holds nothing to lose
    if (file_size <= 0 || temp_size < 0 || temp_size >= file_size) return false;
    std::array<char, record_length> copied, original;
    int skipped = 0;
    for (std::int64_t i = 1; offset(i) < temp_size; ++i) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(record_length, temp_size - offset(i)));
        if (!read_at(fs_, temp, copied.data(), n, offset(i))) return false;
        for (;;) {
            if (offset(i + skipped) >= file_size) return false;
            original.fill(' ');
            if (!read_at(fs_, fd_, original.data(), original.size(), offset(i + skipped))) return false;
            if (std::equal(copied.begin(), copied.begin() + n, original.begin())) break;
            if (++skipped > 1) return false;
        }
    }
    return true;
}

void RecordFile::close() {
    if (fd_ < 0) return;
    fs_.close(fd_);
    fd_ = -1;
}

std::int64_t RecordFile::size() const { return is_open() ? fs_.size(fd_) : -1; }

std::int64_t RecordFile::counted_records(std::int64_t bytes) {
    if (bytes <= 0) return 1;
    std::int64_t whole = bytes / record_length;
    const std::int64_t rest = bytes % record_length;
    if (2 * rest > record_length || (2 * rest == record_length && whole % 2 == 1)) ++whole;
    return std::max<std::int64_t>(whole, 1);
}

Status RecordFile::read(std::int64_t n, Record& out) const {
    if (!is_open()) return {Failure::NotOpen, EBADF};
    if (n < 1 || n > INT64_MAX / record_length) return {Failure::Read, EINVAL};
    std::array<char, record_length> bytes;
    bytes.fill(' ');
    if (!read_at(fs_, fd_, bytes.data(), bytes.size(), offset(n))) return fail(Failure::Read);
    Record record;
    for (int k = 0; k < field_count; ++k)
        record[k] = decode_field(std::string_view(bytes.data() + k * field_width, field_width));
    out = std::move(record);
    return {};
}

Status RecordFile::write(std::int64_t n, const Record& record) {
    if (!is_open()) return {Failure::NotOpen, EBADF};
    if (read_only_) return {Failure::ReadOnly, read_only_error_};
    if (n < 1 || n > INT64_MAX / record_length) return {Failure::Write, EINVAL};
    std::string bytes;
    for (const std::string& text : record) bytes += encode_field(text);
    const std::int64_t at = offset(n);
    std::int64_t end = fs_.size(fd_);
    if (end < 0) return fail(Failure::Size);
    // A growth cut short (a full disk) is taken back, so that no torn,
    // blank record is counted at the next start.
    const std::int64_t old_end = end;
    const auto undo = [&] {
        const Status failed = fail(Failure::Write);
        if (at + record_length > old_end) fs_.truncate(fd_, old_end);
        return failed;
    };
    // Blanks up to the record, so a record cut short reads as it did.
    static const std::string blanks(16 * record_length, ' ');
    while (end < at) {
        const std::size_t gap = static_cast<std::size_t>(std::min<std::int64_t>(at - end, blanks.size()));
        if (!write_at(fs_, fd_, blanks.data(), gap, end)) return undo();
        end += static_cast<std::int64_t>(gap);
    }
    if (!write_at(fs_, fd_, bytes.data(), bytes.size(), at)) return undo();
    return {};
}

Status RecordFile::remove(std::int64_t n, std::int64_t record_count) {
    if (!is_open()) return {Failure::NotOpen, EBADF};
    if (read_only_) return {Failure::ReadOnly, read_only_error_};
    if (n < 1 || n > record_count) return {Failure::Read, EINVAL};
    const std::string file = path(file_name), temp = path(temp_name);
    // The copy starts by emptying all.tmp: never one that may hold records.
    switch (examine_temp()) {
    case Temp::None: break;
    case Temp::Records:
    case Temp::Replaces: temp_kept_ = true; return {Failure::TempKept, EEXIST};
    case Temp::Unusable: temp_kept_ = temp_unusable_ = true; return {Failure::TempKept, fileio::not_a_regular_file};
    }

    const int copy = fileio::open_file(fs_, temp, fileio::Opening::Fresh);
    if (copy < 0) return fail(Failure::Open);
    const auto discard = [&](Status failed) {
        fs_.close(copy);
        fs_.unlink(temp);
        return failed;
    };

    // The records before n, then those after it, in blocks of whole records:
    // a record cut short or beyond the end still comes out as 480 bytes,
    // its missing bytes blank.
    std::vector<char> block(static_cast<std::size_t>(copy_block_records) * record_length);
    std::int64_t next = 0;
    const std::int64_t runs[2][2] = {{1, n - 1}, {std::int64_t{n} + 1, record_count}};
    for (const auto& run : runs) {
        for (std::int64_t i = run[0]; i <= run[1]; i += copy_block_records) {
            const std::int64_t records = std::min<std::int64_t>(copy_block_records, run[1] - i + 1);
            const std::size_t bytes = static_cast<std::size_t>(records) * record_length;
            std::fill_n(block.begin(), bytes, ' ');
            if (!read_at(fs_, fd_, block.data(), bytes, (i - 1) * record_length))
                return discard(fail(Failure::Read));
            if (!write_at(fs_, copy, block.data(), bytes, next)) return discard(fail(Failure::Write));
            next += static_cast<std::int64_t>(bytes);
        }
    }
    if (fs_.fsync(copy) != 0) return discard(fail(Failure::Sync));

    // Windows replaces no file that is held open.
    const int old = fd_;
    fd_ = -1;
    if (fs_.close(old) != 0) return reopen_after(discard(fail(Failure::Replace)));
    if (fs_.rename(temp, file) != 0) return reopen_after(discard(fail(Failure::Replace)));
    // The handle on all.tmp is now one on the new all.rnf: nothing can fail
    // in opening it.
    fd_ = copy;
    Status done;
    if (fs_.sync_directory(dir_) != 0) done.error = errno != 0 ? errno : EIO;
    return done;
}

// all.rnf is as it was: hold it again.
Status RecordFile::reopen_after(Status failed) {
    const int fd = fileio::open_file(fs_, path(file_name), fileio::Opening::ReadWrite);
    if (fd >= 0) fd_ = fd;
    return failed;
}

}  // namespace slabfile
