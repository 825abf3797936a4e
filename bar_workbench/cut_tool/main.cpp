// vardel-cut: the stock bars to buy for a bar schedule, from the command
// line, for batch use and spreadsheets.
//   vardel-cut PIECES.csv [--stock 12] [--lap 40] [--kerf 0] [--offcut 1.0]
//              [--time 2] [-o PLAN.csv] [--summary]
// Exit status 0 on success, 2 with a message on any failure (an output that
// could not be written too); the plan file is written whole or not at all.
#include "console.h"
#include "cut_tool.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <shellapi.h>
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
    using fileio::console::Stream;
    fileio::console::prepare();
    cuttool::Outcome out = cuttool::run(args);
    // The output counts only once it is written: a full disk or a closed
    // pipe is a failure, said on the standard error.
    if (!(fileio::console::write(Stream::Out, out.output) && fileio::console::finish_output())) {
        const int why = errno;
        out.status = 2;
        out.message += std::string("vardel-cut: لم يكتب المخرج القياسي (standard output not written): ") +
                       (why == ENOSPC  ? "لا توجد مساحة على القرص (disk full)"
                        : why == EPIPE ? "لا أحد يقرأ المخرج (a closed pipe)"
                                       : std::string("(") + std::strerror(why) + ")") +
                       "\n";
    }
    if (!out.message.empty()) fileio::console::write(Stream::Err, out.message);
    return out.status;
}
