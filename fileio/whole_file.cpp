#include "whole_file.h"

#include <cerrno>
#include <cstdint>
#include <random>

namespace fileio {

namespace {

std::string folder_of(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos) return ".";
    return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

Saved failed(Saved::Step step) { return {step, errno != 0 ? errno : EIO}; }

}  // namespace

std::string temporary_name(const std::string& target, int n) { return target + "~" + std::to_string(n) + ".part"; }

Read read_whole(const std::string& path, std::size_t limit, FileSystem& fs) {
    Read r;
    const auto failed_read = [&r](Read::Step step) {
        r.step = step;
        r.error = step == Read::Large ? EFBIG : errno != 0 ? errno : EIO;
        r.bytes.clear();
        return r;
    };
    errno = 0;
    const int fd = open_file(fs, path, Opening::Read);
    if (fd < 0) return failed_read(Read::Open);
    errno = 0;
    const std::int64_t size = fs.size(fd);
    if (size > 0 && static_cast<std::uint64_t>(size) > limit) {
        fs.close(fd);
        return failed_read(Read::Large);
    }
    // The size is a hint only: the file is read to its end.
    if (size > 0) r.bytes.reserve(static_cast<std::size_t>(size));
    char buf[1 << 16];
    for (;;) {
        errno = 0;
        const std::int64_t got = fs.pread(fd, buf, sizeof buf, static_cast<std::int64_t>(r.bytes.size()));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            const int why = errno;
            fs.close(fd);
            errno = why;
            return failed_read(Read::Failed);
        }
        if (got == 0) break;
        if (r.bytes.size() + static_cast<std::size_t>(got) > limit) {
            fs.close(fd);
            return failed_read(Read::Large);
        }
        r.bytes.append(buf, static_cast<std::size_t>(got));
    }
    fs.close(fd);
    return r;
}

Saved save_replacing(const std::string& path, std::string_view bytes, FileSystem& fs) {
    errno = 0;
    std::string target;
    if (fs.follow_links(path, target) != 0) return failed(Saved::Open);
    // An existing target must be a regular file that may be written, as the
    // replace takes its place: a read-only one is refused, and a FIFO or a
    // device is never waited on.
    errno = 0;
    if (const int fd = open_file(fs, target, Opening::Write); fd >= 0) fs.close(fd);
    else if (errno != ENOENT) return failed(Saved::Target);

    // A name of its own beside the target, made anew: a file of the user's
    // (or a link) with that name is never opened.
    // Saves killed half way leave their temporary files behind; once the
    // first hundred names are all taken, names drawn at random go on, so
    // that leftovers never stop a save.
    int fd = -1;
    std::string temp;
    std::mt19937_64 draw;
    for (int n = 1; n <= 200 && fd < 0; ++n) {
        if (n == 101) draw = std::mt19937_64(std::random_device{}() ^ reinterpret_cast<std::uintptr_t>(&temp));
        temp = n <= 100 ? temporary_name(target, n) : target + "~r" + std::to_string(draw() >> 1) + ".part";
        errno = 0;
        fd = open_file(fs, temp, Opening::New);
        if (fd < 0 && errno != EEXIST) return failed(Saved::Open);
    }
    if (fd < 0) return failed(Saved::Open);
    const auto discard = [&](Saved why, bool still_open) {
        if (still_open) fs.close(fd);
        fs.unlink(temp);
        return why;
    };

    std::size_t done = 0;
    while (done < bytes.size()) {
        errno = 0;
        const std::int64_t put = fs.pwrite(fd, bytes.data() + done, bytes.size() - done,
                                           static_cast<std::int64_t>(done));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            if (put == 0) errno = EIO;
            return discard(failed(Saved::Write), true);
        }
        done += static_cast<std::size_t>(put);
    }
    // A full disk may show only here.
    errno = 0;
    if (fs.fsync(fd) != 0) return discard(failed(Saved::Write), true);
    errno = 0;
    if (fs.close(fd) != 0) return discard(failed(Saved::Write), false);
    errno = 0;
    if (fs.rename(temp, target) != 0) return discard(failed(Saved::Replace), false);
    // The file is whole; a rename not yet durable is no reason to alarm.
    fs.sync_directory(folder_of(target));
    return {};
}

}  // namespace fileio
