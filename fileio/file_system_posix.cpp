// The file layer's calls on POSIX systems.
#ifndef _WIN32

#include "file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace fileio {

// A signal can interrupt an open that waits. No descriptor was made then, so trying again leaks
// nothing.
int FileSystem::open(const std::string& path, int flags, int mode) {
    int fd;
    do fd = ::open(path.c_str(), flags, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

FileKind FileSystem::kind(int fd) {
    struct stat st;
    // Asks the descriptor, not the path, so a rename after the open cannot change the answer.
    if (::fstat(fd, &st) != 0) return FileKind::Unknown;
    return S_ISREG(st.st_mode) ? FileKind::Regular : FileKind::Other;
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

// Cuts the file, or lengthens it with zero bytes when length is past its end.
int FileSystem::truncate(int fd, std::int64_t length) {
    int result;
    do result = ::ftruncate(fd, static_cast<off_t>(length));
    while (result != 0 && errno == EINTR);
    return result;
}

Presence FileSystem::presence(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) return Presence::Present;
    // ENOTDIR means a parent in the path is no folder, so nothing can exist under that name. Other
    // errors, such as EACCES, prove nothing either way.
    return errno == ENOENT || errno == ENOTDIR ? Presence::Absent : Presence::Unknown;
}

int FileSystem::sync_directory(const std::string& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    int result = ::fsync(fd);
    // Kept now because close may overwrite errno.
    const int why = errno;
    ::close(fd);
    // Some file systems cannot sync a directory: nothing more to do there.
    if (result != 0 && why == EINVAL) result = 0;
    errno = why;
    return result;
}

// Only the last part of the path is followed: the system follows links to
// folders itself.
int FileSystem::follow_links(const std::string& path, std::string& out) {
    std::string at = path;
    // The bound ends a circle of links, such as a to b to a, with ELOOP.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(at.c_str(), &st) != 0) {
            if (errno != ENOENT) return -1;
            out = at;  // a file still to be made, or the end of a dangling link
            return 0;
        }
        if (!S_ISLNK(st.st_mode)) {
            out = at;
            return 0;
        }
        // Some file systems report size 0 for a link, hence 255. The extra byte tells a whole
        // target from a cut one: 10 bytes read into 11 are whole, while 11 into 11 may be cut, so
        // the buffer doubles and the link is read again.
        std::vector<char> target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
        for (;;) {
            const ssize_t n = ::readlink(at.c_str(), target.data(), target.size());
            if (n < 0) return -1;
            if (static_cast<std::size_t>(n) < target.size()) {
                target.resize(static_cast<std::size_t>(n));
                break;
            }
            target.resize(target.size() * 2);
        }
        const std::string to(target.begin(), target.end());
        const std::size_t slash = at.find_last_of('/');
        // A relative target counts from the link's own folder: /d/link.csv naming real/out.csv
        // gives /d/real/out.csv.
        at = to.starts_with('/') || slash == std::string::npos ? to : at.substr(0, slash + 1) + to;
    }
    errno = ELOOP;
    return -1;
}

FileSystem& real_file_system() {
    static FileSystem fs;
    return fs;
}

}  // namespace fileio

#endif
