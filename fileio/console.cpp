/*
 * Carries a program's output and input over the system's own calls, with one half for Windows and
 * one for POSIX behind the same four functions. Output loops until everything is taken, since a
 * single call may take only part, and failures reach the caller through errno on both systems.
 * Input is gathered in blocks of 64 KiB up to the caller's limit, and its outcome travels in the
 * returned Read. prepare() comes before the first write and finish_output() after the last.
 */
#include "console.h"

#include "file_system.h"

#include <cerrno>
#include <algorithm>
#include <string>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <csignal>
#include <unistd.h>
#endif

namespace fileio::console {

#ifdef _WIN32

namespace {

HANDLE handle_of(Stream s) { return GetStdHandle(s == Stream::Err ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE); }

// GetStdHandle gives INVALID_HANDLE_VALUE when it fails and null when the process has no such
// stream.
bool no_handle(HANDLE h) { return h == INVALID_HANDLE_VALUE || h == nullptr; }

// Turns Windows error codes into the errno values the POSIX half reports, so callers test one set;
// a code not listed becomes EIO.
int errno_of_write(DWORD error) {
    switch (error) {
    case ERROR_NO_DATA: case ERROR_BROKEN_PIPE: case ERROR_PIPE_NOT_CONNECTED: return EPIPE;
    case ERROR_DISK_FULL: case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_ACCESS_DENIED: return EACCES;
    case ERROR_INVALID_HANDLE: return EBADF;
    default: return EIO;
    }
}

// GetConsoleMode succeeds only for a console, so its failure marks a pipe, a file or another
// device.
bool is_console(HANDLE h) {
    DWORD mode = 0;
    return GetConsoleMode(h, &mode) != 0;
}

}  // namespace

void prepare() {
    // Output through a pipe most often ends in this same console (`| more`,
    // `| findstr`): the console then reads the UTF-8 it is given.
    const HANDLE out = handle_of(Stream::Out);
    if (!no_handle(out) && GetFileType(out) == FILE_TYPE_PIPE) {
        const UINT page = GetConsoleOutputCP();
        if (page != 0 && page != CP_UTF8) SetConsoleOutputCP(CP_UTF8);
    }
}

bool write(Stream stream, std::string_view utf8) {
    const HANDLE h = handle_of(stream);
    if (no_handle(h)) {
        errno = EBADF;
        return false;
    }
    if (is_console(h)) {
        const std::wstring w = widen(utf8);
        std::size_t done = 0;
        while (done < w.size()) {
            DWORD put = 0;
            // Counts here are UTF-16 units, not bytes: 20000 units go out as 8192, 8192 and 3616
            // when each call takes its whole share.
            const DWORD n = static_cast<DWORD>(std::min<std::size_t>(w.size() - done, 8192));
            if (!WriteConsoleW(h, w.data() + done, n, &put, nullptr) || put == 0) {
                errno = errno_of_write(GetLastError());
                return false;
            }
            done += put;
        }
        return true;
    }
    std::size_t done = 0;
    while (done < utf8.size()) {
        DWORD put = 0;
        const DWORD n = static_cast<DWORD>(std::min<std::size_t>(utf8.size() - done, 1u << 20));
        // A call that succeeds but takes nothing counts as a failure, as repeating it might never
        // end.
        if (!WriteFile(h, utf8.data() + done, n, &put, nullptr) || put == 0) {
            errno = put == 0 && GetLastError() == NO_ERROR ? EIO : errno_of_write(GetLastError());
            return false;
        }
        done += put;
    }
    return true;
}

bool finish_output() {
    const HANDLE h = handle_of(Stream::Out);
    if (no_handle(h)) return true;
    // Only a file on a disk: a pipe's flush would wait for its reader.
    if (GetFileType(h) == FILE_TYPE_DISK && !FlushFileBuffers(h)) {
        errno = errno_of_write(GetLastError());
        return false;
    }
    return true;
}

Read read_input(std::size_t limit) {
    Read r;
    const HANDLE h = GetStdHandle(STD_INPUT_HANDLE);
    if (no_handle(h)) return r;  // no input: nothing in it
    char buf[1 << 16];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(h, buf, sizeof buf, &got, nullptr)) {
            const DWORD why = GetLastError();
            // A pipe whose writer has closed its end reports an error instead of zero bytes, so
            // this is an ordinary end of input.
            if (why == ERROR_BROKEN_PIPE || why == ERROR_HANDLE_EOF) break;  // the writer is done
            r.step = Read::Failed;
            r.error = EIO;
            r.bytes.clear();
            return r;
        }
        if (got == 0) break;
        // Tested before appending, so the text never outgrows the limit, and input of exactly that
        // size still passes. Beyond it the part already read is dropped.
        if (r.bytes.size() + got > limit) {
            r.step = Read::Large;
            r.error = EFBIG;
            r.bytes.clear();
            return r;
        }
        r.bytes.append(buf, got);
    }
    return r;
}

#else

// With the signal ignored, writing to a closed pipe returns EPIPE instead of ending the program.
void prepare() { std::signal(SIGPIPE, SIG_IGN); }

bool write(Stream stream, std::string_view utf8) {
    const int fd = stream == Stream::Err ? STDERR_FILENO : STDOUT_FILENO;
    std::size_t done = 0;
    while (done < utf8.size()) {
        const ssize_t put = ::write(fd, utf8.data() + done, utf8.size() - done);
        // A signal arrived before anything was written, so the same bytes are tried again.
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            if (put == 0) errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    return true;
}

// Closes the descriptor itself, so no output can follow. A stream that was already closed (EBADF)
// is no failure.
bool finish_output() {
    // A file on a network disk may report a failed write only here.
    if (::close(STDOUT_FILENO) != 0 && errno != EINTR && errno != EBADF) return false;
    return true;
}

Read read_input(std::size_t limit) {
    Read r;
    char buf[1 << 16];
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, buf, sizeof buf);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            r.step = errno == EBADF ? Read::Done : Read::Failed;  // no input at all: nothing in it
            // Relies on the step set just above, and takes errno before another call can change
            // it.
            r.error = r.step == Read::Done ? 0 : errno;
            r.bytes.clear();
            return r;
        }
        if (got == 0) break;
        if (r.bytes.size() + static_cast<std::size_t>(got) > limit) {
            r.step = Read::Large;
            r.error = EFBIG;
            r.bytes.clear();
            return r;
        }
        r.bytes.append(buf, static_cast<std::size_t>(got));
    }
    return r;
}

#endif

}  // namespace fileio::console
