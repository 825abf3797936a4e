// vardel-cut: the stock bars to buy for a bar schedule, from the command
// line, for batch use and spreadsheets.
//   vardel-cut PIECES.csv [--stock 12] [--lap 40] [--kerf 0] [--offcut 1.0]
//              [--time 2] [-o PLAN.csv] [--summary]
// Exit status 0 on success, 2 with a message on any failure; the plan file
// is written whole or not at all.
#include "cut_tool.h"

#include <cstdio>
#include <string>
#include <vector>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <shellapi.h>
#include <fcntl.h>
#include <io.h>
#endif

namespace {

#ifdef _WIN32
std::string narrow(const wchar_t* w) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<std::size_t>(n > 0 ? n - 1 : 0), '\0');
    if (n > 1) WideCharToMultiByte(CP_UTF8, 0, w, -1, s.data(), n, nullptr, nullptr);
    return s;
}
#endif

// UTF-8 text to a stream: to a Windows console as UTF-16, so that Arabic and
// "Ø" show whatever its code page; to a file or a pipe as the UTF-8 bytes.
void put(std::FILE* stream, const std::string& text) {
#ifdef _WIN32
    HANDLE h = GetStdHandle(stream == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (h != INVALID_HANDLE_VALUE && h != nullptr && GetConsoleMode(h, &mode)) {
        std::fflush(stream);
        const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
        std::wstring w(static_cast<std::size_t>(n), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), w.data(), n);
        DWORD written = 0;
        WriteConsoleW(h, w.data(), static_cast<DWORD>(w.size()), &written, nullptr);
        return;
    }
    // The same bytes as on Linux (line feeds, no carriage returns), for
    // the scripts and spreadsheets that read them.
    _setmode(_fileno(stream), _O_BINARY);
#endif
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args;
#ifdef _WIN32
    // The arguments as the user typed them, not through the ANSI code page.
    int wargc = 0;
    if (wchar_t** wargv = CommandLineToArgvW(GetCommandLineW(), &wargc)) {
        for (int i = 1; i < wargc; ++i) args.push_back(narrow(wargv[i]));
        LocalFree(wargv);
    }
#else
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
#endif
    (void)argc;
    (void)argv;
    const cuttool::Outcome out = cuttool::run(args);
    if (!out.output.empty()) put(stdout, out.output);
    if (!out.message.empty()) put(stderr, out.message);
    return out.status;
}
