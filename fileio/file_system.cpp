#include "file_system.h"

namespace fileio {

int open_file(FileSystem& fs, const std::string& path, Opening how) {
    int flags = O_CLOEXEC | O_BINARY | open_non_blocking | open_no_terminal;
    switch (how) {
    case Opening::Read: flags |= O_RDONLY; break;
    case Opening::ReadWrite: flags |= O_RDWR; break;
    case Opening::ReadWriteCreate: flags |= O_RDWR | O_CREAT; break;
    case Opening::Write: flags |= O_WRONLY; break;
    case Opening::Fresh: flags |= O_RDWR | O_CREAT | O_TRUNC | open_no_follow; break;
    case Opening::New: flags |= O_WRONLY | O_CREAT | O_EXCL | open_no_follow; break;
    }
    errno = 0;
    const int fd = fs.open(path, flags, 0666);
    if (fd < 0) {
        // A FIFO without a reader (ENXIO), a folder (EISDIR), a link where
        // none may be (ELOOP): no file to use either.
        if (errno == ENXIO || errno == EISDIR || (errno == ELOOP && (flags & open_no_follow)))
            errno = not_a_regular_file;
        return -1;
    }
    errno = 0;
    switch (fs.kind(fd)) {
    case FileKind::Regular: return fd;
    case FileKind::Other: errno = not_a_regular_file; break;
    case FileKind::Unknown:
        if (errno == 0) errno = EIO;
        break;
    }
    const int why = errno;
    fs.close(fd);
    // New made the file (the name was free): refused, it goes again, so
    // that no empty file is left behind.
    if (how == Opening::New) fs.unlink(path);
    errno = why;
    return -1;
}

}  // namespace fileio
