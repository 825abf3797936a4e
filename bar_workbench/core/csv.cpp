#include "csv.h"

#include <cerrno>
#include <fcntl.h>

namespace csv {

std::string field(std::string_view text) {
    const bool quoted = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                        (!text.empty() && (text.front() == ' ' || text.back() == ' ' || text.front() == '\t' ||
                                           text.back() == '\t'));
    if (!quoted) return std::string(text);
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

std::string line(const Row& fields) {
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) out += ',';
        out += field(fields[i]);
    }
    out += "\r\n";
    return out;
}

std::string document(const std::vector<Row>& rows) {
    std::string out(byte_order_mark);
    for (const Row& r : rows) out += line(r);
    return out;
}

std::string tab_separated(const std::vector<Row>& rows) {
    std::string out;
    for (const Row& r : rows) {
        for (std::size_t i = 0; i < r.size(); ++i) {
            if (i > 0) out += '\t';
            for (char c : r[i]) out += (c == '\t' || c == '\r' || c == '\n') ? ' ' : c;
        }
        out += '\n';
    }
    return out;
}

namespace {

std::string folder_of(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos) return ".";
    return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

Saved failed(Saved::Step step) { return {step, errno != 0 ? errno : EIO}; }

}  // namespace

Saved save_replacing(const std::string& path, std::string_view bytes, slabfile::FileSystem& fs) {
    // A name beside the target that no file has yet: a user's own file
    // called like it is never truncated.
    std::string temp;
    for (int n = 0; n < 1000 && temp.empty(); ++n) {
        std::string candidate = path + (n == 0 ? std::string() : "." + std::to_string(n)) + ".tmp";
        if (fs.presence(candidate) == slabfile::Presence::Absent) temp = std::move(candidate);
    }
    if (temp.empty()) {
        errno = EEXIST;
        return failed(Saved::Open);
    }
    errno = 0;
    const int fd = fs.open(temp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_BINARY, 0666);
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
    if (fs.rename(temp, path) != 0) return discard(failed(Saved::Replace), false);
    // The file is whole; a rename not yet durable is no reason to alarm.
    fs.sync_directory(folder_of(path));
    return {};
}

}  // namespace csv
