#include "record_file.h"

#include "cp1256.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <utility>
#include <vector>

#ifdef _WIN32
#ifndef NOMINMAX  // libstdc++ for mingw defines it already
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <chrono>
#include <thread>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace slabfile {
namespace {

constexpr char32_t replacement = 0xFFFD;

// The next character of a UTF-8 text. An invalid sequence gives U+FFFD and
// is skipped up to the first byte that cannot continue it (at least one).
char32_t next_character(std::string_view s, std::size_t& i) {
    const unsigned char lead = static_cast<unsigned char>(s[i++]);
    if (lead < 0x80) return lead;
    int length;
    char32_t c;
    if (lead >= 0xC2 && lead <= 0xDF) length = 2, c = lead & 0x1F;
    else if (lead >= 0xE0 && lead <= 0xEF) length = 3, c = lead & 0x0F;
    else if (lead >= 0xF0 && lead <= 0xF4) length = 4, c = lead & 0x07;
    else return replacement;
    for (int k = 1; k < length; ++k) {
        if (i >= s.size()) return replacement;
        const unsigned char b = static_cast<unsigned char>(s[i]);
        // The second byte's range rules out overlong forms, surrogates and
        // characters beyond U+10FFFF.
        unsigned char low = 0x80, high = 0xBF;
        if (k == 1) {
            if (lead == 0xE0) low = 0xA0;
            else if (lead == 0xED) high = 0x9F;
            else if (lead == 0xF0) low = 0x90;
            else if (lead == 0xF4) high = 0x8F;
        }
        if (b < low || b > high) return replacement;
        c = (c << 6) | (b & 0x3F);
        ++i;
    }
    return c;
}

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {  // the code page holds nothing beyond U+FFFF
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// A NUL byte is fill (files grown by other programs carry them): it reads
// as a blank, and a NUL character is written as one.
bool is_blank(char b) { return b == ' ' || b == '\0'; }

std::int64_t offset(std::int64_t n) { return (n - 1) * record_length; }

Status fail(Failure failure) { return {failure, errno != 0 ? errno : EIO}; }

// Reads n bytes at `at` into buf; bytes beyond the end of the file keep what
// buf held.
bool read_at(FileSystem& fs, int fd, char* buf, std::size_t n, std::int64_t at) {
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

bool write_at(FileSystem& fs, int fd, const char* buf, std::size_t n, std::int64_t at) {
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

std::string encode_field(std::string_view utf8) {
    std::string out;
    std::size_t i = 0;
    for (int characters = 0; i < utf8.size() && characters < field_width; ++characters) {
        const char32_t c = next_character(utf8, i);
        const int byte = c == 0 ? ' ' : cp1256::to_byte(c);
        if (byte >= 0) {
            out += static_cast<char>(byte);
            continue;
        }
        std::string_view bytes = cp1256::equivalent(c);
        if (bytes.empty()) bytes = "?";
        if (out.size() + bytes.size() > static_cast<std::size_t>(field_width)) break;
        out += bytes;
    }
    out.resize(field_width, ' ');
    return out;
}

std::string decode_field(std::string_view bytes) {
    std::size_t first = 0, last = bytes.size();
    while (first < last && is_blank(bytes[first])) ++first;
    while (last > first && is_blank(bytes[last - 1])) --last;
    std::string out;
    for (std::size_t k = first; k < last; ++k)
        append_utf8(out, bytes[k] == '\0' ? U' ' : cp1256::to_unicode(static_cast<unsigned char>(bytes[k])));
    return out;
}

// ---- the system calls ----

#ifdef _WIN32

namespace {

std::wstring wide(const std::string& utf8) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring w(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(), n);
    return w;
}

int failed_with_last_error() {
    switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND: case ERROR_PATH_NOT_FOUND: errno = ENOENT; break;
    case ERROR_ACCESS_DENIED: case ERROR_WRITE_PROTECT: errno = EACCES; break;
    case ERROR_SHARING_VIOLATION: case ERROR_LOCK_VIOLATION: errno = EBUSY; break;
    case ERROR_DISK_FULL: case ERROR_HANDLE_DISK_FULL: errno = ENOSPC; break;
    default: errno = EIO; break;
    }
    return -1;
}

HANDLE handle_of(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

}  // namespace

int FileSystem::open(const std::string& path, int flags, int) {
    const DWORD access = (flags & (O_WRONLY | O_RDWR)) ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
    const DWORD disposition = (flags & O_CREAT) ? ((flags & O_TRUNC) ? CREATE_ALWAYS : OPEN_ALWAYS)
                                                : ((flags & O_TRUNC) ? TRUNCATE_EXISTING : OPEN_EXISTING);
    // Sharing delete lets a deletion rename all.tmp while its handle is held.
    const HANDLE h = CreateFileW(wide(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return failed_with_last_error();
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_BINARY);
    if (fd < 0) {
        CloseHandle(h);
        errno = EMFILE;
    }
    return fd;
}

std::int64_t FileSystem::pread(int fd, void* buf, std::size_t n, std::int64_t at) {
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(at);
    where.OffsetHigh = static_cast<DWORD>(at >> 32);
    DWORD got = 0;
    if (!ReadFile(handle_of(fd), buf, static_cast<DWORD>(std::min<std::size_t>(n, 1u << 30)), &got, &where))
        return GetLastError() == ERROR_HANDLE_EOF ? 0 : failed_with_last_error();
    return got;
}

std::int64_t FileSystem::pwrite(int fd, const void* buf, std::size_t n, std::int64_t at) {
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(at);
    where.OffsetHigh = static_cast<DWORD>(at >> 32);
    DWORD put = 0;
    if (!WriteFile(handle_of(fd), buf, static_cast<DWORD>(std::min<std::size_t>(n, 1u << 30)), &put, &where))
        return failed_with_last_error();
    return put;
}

int FileSystem::fsync(int fd) { return FlushFileBuffers(handle_of(fd)) ? 0 : failed_with_last_error(); }

int FileSystem::close(int fd) { return _close(fd); }

int FileSystem::rename(const std::string& from, const std::string& to) {
    const std::wstring source = wide(from), target = wide(to);
    // Never MOVEFILE_COPY_ALLOWED: a copy would not replace in one step. A
    // virus scanner or indexer may hold the file for a moment.
    for (int attempt = 0;; ++attempt) {
        if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return 0;
        if (GetLastError() != ERROR_SHARING_VIOLATION || attempt == 20) return failed_with_last_error();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

int FileSystem::unlink(const std::string& path) {
    return DeleteFileW(wide(path).c_str()) ? 0 : failed_with_last_error();
}

std::int64_t FileSystem::size(int fd) {
    LARGE_INTEGER length;
    return GetFileSizeEx(handle_of(fd), &length) ? length.QuadPart : failed_with_last_error();
}

int FileSystem::truncate(int fd, std::int64_t length) {
    LARGE_INTEGER at;
    at.QuadPart = length;
    const HANDLE h = handle_of(fd);
    // Reads and writes name their offsets, so moving the file pointer is harmless.
    return SetFilePointerEx(h, at, nullptr, FILE_BEGIN) && SetEndOfFile(h) ? 0 : failed_with_last_error();
}

Presence FileSystem::presence(const std::string& path) {
    if (GetFileAttributesW(wide(path).c_str()) != INVALID_FILE_ATTRIBUTES) return Presence::Present;
    const DWORD why = GetLastError();
    return why == ERROR_FILE_NOT_FOUND || why == ERROR_PATH_NOT_FOUND ? Presence::Absent : Presence::Unknown;
}

// MOVEFILE_WRITE_THROUGH returns only when the rename is on the disk.
int FileSystem::sync_directory(const std::string&) { return 0; }

#else

int FileSystem::open(const std::string& path, int flags, int mode) {
    int fd;
    do fd = ::open(path.c_str(), flags, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

std::int64_t FileSystem::pread(int fd, void* buf, std::size_t n, std::int64_t at) {
    return ::pread(fd, buf, n, static_cast<off_t>(at));
}

std::int64_t FileSystem::pwrite(int fd, const void* buf, std::size_t n, std::int64_t at) {
    return ::pwrite(fd, buf, n, static_cast<off_t>(at));
}

int FileSystem::fsync(int fd) { return ::fsync(fd); }

int FileSystem::close(int fd) { return ::close(fd); }

int FileSystem::rename(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str());
}

int FileSystem::unlink(const std::string& path) { return ::unlink(path.c_str()); }

std::int64_t FileSystem::size(int fd) {
    struct stat st;
    return ::fstat(fd, &st) == 0 ? static_cast<std::int64_t>(st.st_size) : -1;
}

int FileSystem::truncate(int fd, std::int64_t length) {
    int result;
    do result = ::ftruncate(fd, static_cast<off_t>(length));
    while (result != 0 && errno == EINTR);
    return result;
}

Presence FileSystem::presence(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) return Presence::Present;
    return errno == ENOENT || errno == ENOTDIR ? Presence::Absent : Presence::Unknown;
}

int FileSystem::sync_directory(const std::string& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    int result = ::fsync(fd);
    const int why = errno;
    ::close(fd);
    // Some file systems cannot sync a directory: nothing more to do there.
    if (result != 0 && why == EINVAL) result = 0;
    errno = why;
    return result;
}

#endif

FileSystem& real_file_system() {
    static FileSystem fs;
    return fs;
}

// ---- the record file ----

RecordFile::RecordFile(std::string directory, FileSystem& fs)
    : dir_(directory.empty() ? "." : std::move(directory)), fs_(fs) {}

RecordFile::~RecordFile() { close(); }

std::string RecordFile::path(const char* name) const { return dir_ + "/" + name; }

Status RecordFile::open() {
    close();
    temp_kept_ = false;
    const std::string file = path(file_name), temp = path(temp_name);
    Status done;
    bool check_temp = false;
    switch (fs_.presence(temp)) {
    case Presence::Absent: break;
    case Presence::Unknown: temp_kept_ = true; break;
    case Presence::Present:
        switch (fs_.presence(file)) {
        case Presence::Absent:
            // Never create an empty all.rnf while all.tmp holds the records.
            if (fs_.rename(temp, file) != 0) return fail(Failure::Replace);
            if (fs_.sync_directory(dir_) != 0) done.error = errno != 0 ? errno : EIO;
            break;
        case Presence::Unknown: temp_kept_ = true; break;
        case Presence::Present: check_temp = true; break;
        }
        break;
    }
    if (Status s = open_file(); !s) return s;
    if (check_temp) {
        // A stale copy that stays is emptied by the next deletion first.
        if (temp_holds_records()) temp_kept_ = true;
        else fs_.unlink(temp);
    }
    return done;
}

// all.rnf for reading and writing, created when missing; for reading only
// when writing is refused.
Status RecordFile::open_file() {
    const std::string file = path(file_name);
    read_only_ = false;
    int fd = fs_.open(file, O_RDWR | O_CREAT | O_CLOEXEC | O_BINARY, 0666);
    if (fd < 0) {
        const int why = errno;
        if (why == EACCES || why == EPERM || why == EROFS) {
            fd = fs_.open(file, O_RDONLY | O_CLOEXEC | O_BINARY, 0);
            if (fd >= 0) read_only_ = true, read_only_error_ = why;
        }
        if (fd < 0) {
            errno = why;
            return fail(Failure::Open);
        }
    }
    fd_ = fd;
    return {};
}

bool RecordFile::temp_holds_records() {
    switch (fs_.presence(path(temp_name))) {
    case Presence::Absent: return false;
    case Presence::Unknown: return true;
    case Presence::Present: break;
    }
    const int temp = fs_.open(path(temp_name), O_RDONLY | O_CLOEXEC | O_BINARY, 0);
    if (temp < 0) return true;
    const bool stale = is_stale_copy(temp);
    fs_.close(temp);
    return !stale;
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
    if (temp_holds_records()) {
        temp_kept_ = true;
        return {Failure::TempKept, EEXIST};
    }

    const int copy = fs_.open(temp, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_BINARY, 0666);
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
    const int fd = fs_.open(path(file_name), O_RDWR | O_CLOEXEC | O_BINARY, 0);
    if (fd >= 0) fd_ = fd;
    return failed;
}

}  // namespace slabfile
