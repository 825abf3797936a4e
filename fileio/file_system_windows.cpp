// The file layer's calls on Windows.
#ifdef _WIN32

#include "file_system.h"

#ifndef NOMINMAX  // libstdc++ for mingw defines it already
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <io.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace fileio {

namespace {

std::wstring wide(const std::string& utf8) { return widen(utf8); }

std::string utf8(const std::wstring& w) {
    // The first call only measures. The length is passed, so no terminator is counted or written.
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
    return s;
}

// Gives callers the same errno values as on POSIX, so they need no Windows codes. Errors not
// listed become EIO.
int errno_of(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND: case ERROR_PATH_NOT_FOUND: return ENOENT;
    case ERROR_ACCESS_DENIED: case ERROR_WRITE_PROTECT: return EACCES;
    case ERROR_SHARING_VIOLATION: case ERROR_LOCK_VIOLATION: return EBUSY;
    case ERROR_DISK_FULL: case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_FILE_EXISTS: case ERROR_ALREADY_EXISTS: return EEXIST;
    default: return EIO;
    }
}

// Call it straight after the failed call, since another system call may replace the last error.
// The -1 lets callers return it directly.
int failed_with_last_error() {
    errno = errno_of(GetLastError());
    return -1;
}

// The handle is only borrowed: the descriptor still owns it, and close() ends both.
HANDLE handle_of(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

}  // namespace

std::wstring widen(std::string_view utf8) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    // Empty input and a failed conversion both give n = 0 and so an empty string.
    std::wstring w(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(), n);
    return w;
}

int FileSystem::open(const std::string& path, int flags, int) {
    // Reading is the default because O_RDONLY is 0 and cannot be tested as a bit.
    DWORD access = GENERIC_READ;
    if (flags & O_RDWR) access = GENERIC_READ | GENERIC_WRITE;
    else if (flags & O_WRONLY) access = GENERIC_WRITE;
    DWORD disposition = OPEN_EXISTING;
    // O_EXCL must be looked at before plain O_CREAT: CREATE_NEW fails with EEXIST on a taken name,
    // where OPEN_ALWAYS would open the file already there.
    if ((flags & O_CREAT) && (flags & O_EXCL)) disposition = CREATE_NEW;
    else if (flags & O_CREAT) disposition = (flags & O_TRUNC) ? CREATE_ALWAYS : OPEN_ALWAYS;
    else if (flags & O_TRUNC) disposition = TRUNCATE_EXISTING;
    // A link opened as itself is no regular file: kind() refuses it.
    const DWORD attributes = FILE_ATTRIBUTE_NORMAL | ((flags & open_no_follow) ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
    // Sharing delete lets a deletion rename all.tmp while its handle is held.
    const HANDLE h = CreateFileW(wide(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, disposition, attributes, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        // A folder opens as no file at all: say what it is.
        const DWORD why = GetLastError();
        // The first error is already saved, as this call may replace it. CreateFileW reports a
        // folder as access denied, the same as a file without permission; the attributes tell them
        // apart.
        const DWORD found = GetFileAttributesW(wide(path).c_str());
        errno = why == ERROR_ACCESS_DENIED && found != INVALID_FILE_ATTRIBUTES && (found & FILE_ATTRIBUTE_DIRECTORY)
                    ? EISDIR
                    : errno_of(why);
        return -1;
    }
    // On success the descriptor takes over the handle; on failure it is still ours and must be
    // closed here. _O_BINARY keeps line ends untranslated.
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_BINARY);
    if (fd < 0) {
        CloseHandle(h);
        errno = EMFILE;
    }
    return fd;
}

FileKind FileSystem::kind(int fd) {
    const HANDLE h = handle_of(fd);
    // FILE_TYPE_UNKNOWN can be a real answer or a failure, and only the last error tells which. It
    // is cleared first so that an old error is not taken for a new one.
    SetLastError(NO_ERROR);
    const DWORD type = GetFileType(h);
    if (type == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR) {
        failed_with_last_error();
        return FileKind::Unknown;
    }
    if (type != FILE_TYPE_DISK) return FileKind::Other;  // a pipe, a console, a device
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(h, &info)) {
        failed_with_last_error();
        return FileKind::Unknown;
    }
    const DWORD other = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
    return (info.dwFileAttributes & other) ? FileKind::Other : FileKind::Regular;
}

std::int64_t FileSystem::pread(int fd, void* buf, std::size_t n, std::int64_t at) {
    // The offset goes in two 32-bit halves: 5 GiB (0x140000000) becomes Offset 0x40000000 and
    // OffsetHigh 1.
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(at);
    where.OffsetHigh = static_cast<DWORD>(at >> 32);
    DWORD got = 0;
    // The count is a DWORD, so 4 GiB would be cast to 0 and look like the end of the file.
    // Requests are capped at 1 GiB, and a caller wanting more must go on from at + got. Reading at
    // or past the end is an error here, turned into the 0 that POSIX gives.
    if (!ReadFile(handle_of(fd), buf, static_cast<DWORD>(std::min<std::size_t>(n, 1u << 30)), &got, &where))
        return GetLastError() == ERROR_HANDLE_EOF ? 0 : failed_with_last_error();
    return got;
}

std::int64_t FileSystem::pwrite(int fd, const void* buf, std::size_t n, std::int64_t at) {
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(at);
    where.OffsetHigh = static_cast<DWORD>(at >> 32);
    DWORD put = 0;
    // Capped as in pread: a 3 GiB request writes at most 1 GiB, and the return value says how much
    // went out.
    if (!WriteFile(handle_of(fd), buf, static_cast<DWORD>(std::min<std::size_t>(n, 1u << 30)), &put, &where))
        return failed_with_last_error();
    return put;
}

// FlushFileBuffers needs a handle opened for writing; one opened only for reading fails with
// EACCES.
int FileSystem::fsync(int fd) { return FlushFileBuffers(handle_of(fd)) ? 0 : failed_with_last_error(); }

int FileSystem::close(int fd) { return _close(fd); }

int FileSystem::rename(const std::string& from, const std::string& to) {
    const std::wstring source = wide(from), target = wide(to);
    // Never MOVEFILE_COPY_ALLOWED: a copy would not replace in one step. A
    // virus scanner or indexer may hold the file for a moment.
    for (int attempt = 0;; ++attempt) {
        if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return 0;
        // Only a sharing violation is worth waiting for; other errors return at once. Attempts 0
        // to 20 make 21 tries with 20 pauses of 50 ms, so a held file delays the failure by about
        // a second.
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
    // SetEndOfFile cuts or extends at the file pointer, so the pointer has to be moved first.
    LARGE_INTEGER at;
    at.QuadPart = length;
    const HANDLE h = handle_of(fd);
    // Reads and writes name their offsets, so moving the file pointer is harmless.
    return SetFilePointerEx(h, at, nullptr, FILE_BEGIN) && SetEndOfFile(h) ? 0 : failed_with_last_error();
}

Presence FileSystem::presence(const std::string& path) {
    // The attributes are those of the link itself, so a link whose target is gone still counts as
    // present.
    if (GetFileAttributesW(wide(path).c_str()) != INVALID_FILE_ATTRIBUTES) return Presence::Present;
    const DWORD why = GetLastError();
    if (why == ERROR_FILE_NOT_FOUND || why == ERROR_PATH_NOT_FOUND) return Presence::Absent;
    errno = errno_of(why);
    return Presence::Unknown;
}

// MOVEFILE_WRITE_THROUGH returns only when the rename is on the disk.
int FileSystem::sync_directory(const std::string&) { return 0; }

// A path that is no link (the usual case) is taken as it stands; a link is
// opened and asked for the final path of what it names.
int FileSystem::follow_links(const std::string& path, std::string& out) {
    const std::wstring name = wide(path);
    const DWORD attributes = GetFileAttributesW(name.c_str());
    // A path whose attributes cannot be read also passes unchanged, so a file still to be made
    // keeps its name.
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        out = path;
        return 0;
    }
    // Access 0 is enough to ask for a name, even where reading is refused. Backup semantics let a
    // link to a folder open too.
    const HANDLE h = CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return failed_with_last_error();
    std::vector<wchar_t> final_path(32768);
    const DWORD n = GetFinalPathNameByHandleW(h, final_path.data(), static_cast<DWORD>(final_path.size()),
                                              FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    // Saved before CloseHandle, which may change it.
    const DWORD why = GetLastError();
    CloseHandle(h);
    // On success n leaves out the terminator. When the buffer is too small, n is the size needed,
    // so n at or above the buffer's size means nothing usable was written.
    if (n == 0 || n >= final_path.size()) {
        errno = n == 0 ? errno_of(why) : ENAMETOOLONG;
        return -1;
    }
    out = utf8(std::wstring(final_path.data(), n));
    return 0;
}

FileSystem& real_file_system() {
    static FileSystem fs;
    return fs;
}

}  // namespace fileio

#endif
