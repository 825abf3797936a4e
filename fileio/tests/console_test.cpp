// A console program's standard streams: a write nobody reads fails with
// EPIPE (never a silent success, never the end of the program), and the
// standard input is read whole from a pipe, up to its limit.
#include "console.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
// A pipe in place of a standard handle for the life of the object.
class Piped {
public:
    explicit Piped(DWORD which) : which_(which), before_(GetStdHandle(which)) {
        CreatePipe(&read_, &write_, nullptr, 0);
        SetStdHandle(which, which == STD_INPUT_HANDLE ? read_ : write_);
    }
    ~Piped() {
        SetStdHandle(which_, before_);
        close_read();
        close_write();
    }
    void put(const std::string& bytes) {
        DWORD n = 0;
        WriteFile(write_, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
    }
    void close_read() { if (read_) CloseHandle(read_), read_ = nullptr; }
    void close_write() { if (write_) CloseHandle(write_), write_ = nullptr; }
private:
    DWORD which_;
    HANDLE before_, read_ = nullptr, write_ = nullptr;
};
Piped output_pipe() { return Piped(STD_OUTPUT_HANDLE); }
Piped input_pipe() { return Piped(STD_INPUT_HANDLE); }
#else
class Piped {
public:
    explicit Piped(int which) : which_(which) {
        std::fflush(nullptr);
        before_ = dup(which);
        if (pipe(ends_) != 0) ends_[0] = ends_[1] = -1;
        dup2(ends_[which == 0 ? 0 : 1], which);
    }
    ~Piped() {
        dup2(before_, which_);
        ::close(before_);
        close_read();
        close_write();
    }
    void put(const std::string& bytes) { (void)!::write(ends_[1], bytes.data(), bytes.size()); }
    void close_read() { if (ends_[0] >= 0) ::close(ends_[0]), ends_[0] = -1; }
    void close_write() { if (ends_[1] >= 0) ::close(ends_[1]), ends_[1] = -1; }
private:
    int which_, before_ = -1;
    int ends_[2];
};
Piped output_pipe() { return Piped(1); }
Piped input_pipe() { return Piped(0); }
#endif

}  // namespace

TEST(Console, AWriteNobodyReadsFails) {
    fileio::console::prepare();
    Piped out = output_pipe();
    out.close_read();
    errno = 0;
    EXPECT_FALSE(fileio::console::write(fileio::console::Stream::Out, "18 Ø16 × 12 m = 0.34 t\n"));
    EXPECT_EQ(errno, EPIPE);
}

TEST(Console, TheInputIsReadWholeFromAPipeUpToItsLimit) {
    const std::string schedule = "16,5.25,36,أ\n12,1.40,2\n";
    for (const std::size_t limit : {schedule.size(), schedule.size() - 1}) {
        SCOPED_TRACE(limit);
        Piped in = input_pipe();
        in.put(schedule);
        in.close_write();
        const fileio::Read read = fileio::console::read_input(limit);
        if (limit == schedule.size()) {
            EXPECT_TRUE(read);
            EXPECT_EQ(read.bytes, schedule);
        } else {
            EXPECT_EQ(read.step, fileio::Read::Large);
            EXPECT_EQ(read.error, EFBIG);
            EXPECT_TRUE(read.bytes.empty());
        }
    }
}

#ifdef _WIN32
namespace {

// A console of the test's own (a test program under CTest has none), with
// the Arabic console's code page; null when none works here (Wine makes
// one only with a display).
HANDLE own_console() {
    FreeConsole();
    if (!AllocConsole()) return nullptr;
    const HANDLE h = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (h != INVALID_HANDLE_VALUE && SetConsoleOutputCP(720) && GetConsoleOutputCP() == 720 &&
        GetConsoleScreenBufferInfo(h, &info))
        return h;
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    FreeConsole();
    return nullptr;
}

}  // namespace

// Text to a console goes as Unicode: in a console of code page 720 "Ø" and
// "×" (which that code page lacks) and Arabic read back as written.
TEST(Console, AConsoleShowsTheTextWhateverItsCodePage) {
    const HANDLE con = own_console();
    if (!con) GTEST_SKIP() << "no console here";
    const HANDLE before = GetStdHandle(STD_OUTPUT_HANDLE);
    SetStdHandle(STD_OUTPUT_HANDLE, con);
    CONSOLE_SCREEN_BUFFER_INFO info;
    ASSERT_TRUE(GetConsoleScreenBufferInfo(con, &info));
    const std::wstring shown = L"18 \u00D816 \u00D7 12 m \u0645\u0644\u0641";
    EXPECT_TRUE(fileio::console::write(fileio::console::Stream::Out, "18 Ø16 × 12 m ملف"));
    std::wstring back(shown.size(), L'\0');
    DWORD got = 0;
    ReadConsoleOutputCharacterW(con, back.data(), static_cast<DWORD>(back.size()), info.dwCursorPosition, &got);
    back.resize(got);
    SetStdHandle(STD_OUTPUT_HANDLE, before);
    CloseHandle(con);
    FreeConsole();
    EXPECT_TRUE(back == shown);
}

// Output through a pipe from a console (`| more`): the console is set to
// UTF-8, so that the program at the pipe's end shows the UTF-8 it gets.
TEST(Console, APipeFromAConsoleSetsTheConsoleToUtf8) {
    const HANDLE con = own_console();
    if (!con) GTEST_SKIP() << "no console here";
    CloseHandle(con);
    {
        Piped out = output_pipe();
        fileio::console::prepare();
    }
    EXPECT_EQ(GetConsoleOutputCP(), static_cast<UINT>(CP_UTF8));
    FreeConsole();
}
#endif
