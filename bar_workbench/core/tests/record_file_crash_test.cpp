// A start and deletion killed at each of its system calls (strace injects
// SIGKILL there): the next start finds every record, the old set or the new.
#include "record_file.h"

#include "record_file_test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>
#include <regex>
#include <sstream>

using slabfile::Record;
using slabfile::RecordFile;

namespace {

// Runs a program found on the PATH, its output thrown away; the wait status.
int run(const std::vector<std::string>& argv) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        dup2(null, 0), dup2(null, 1), dup2(null, 2);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

bool exited_with(int status, int code) { return WIFEXITED(status) && WEXITSTATUS(status) == code; }

// Why strace cannot be used here, or empty when it can.
std::string strace_missing() {
    const int status = run({"strace", "-f", "-qq", "-o", "/dev/null", "true"});
    if (exited_with(status, 0)) return {};
    if (exited_with(status, 127)) return "strace is not installed";
    return "strace cannot trace here (is ptrace forbidden?)";
}

// The system calls of the driver between its begin and end marks, as
// (name, how many calls of that name the driver made up to and including
// this one).
std::vector<std::pair<std::string, int>> marked_calls(const std::string& log) {
    static const std::regex call(R"(^(?:\d+\s+)?([a-z_0-9]+)\()");
    std::map<std::string, int> seen;
    std::vector<std::pair<std::string, int>> marked;
    bool inside = false;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (!std::regex_search(line, m, call)) continue;
        const int nth = ++seen[m[1]];
        if (line.find("record file: end") != std::string::npos) break;
        if (inside) marked.emplace_back(m[1], nth);
        if (line.find("record file: begin") != std::string::npos) inside = true;
    }
    return marked;
}

std::vector<Record> samples(const std::vector<int>& numbers) {
    std::vector<Record> all;
    for (int i : numbers) all.push_back(sample_record(i));
    return all;
}

struct Scenario {
    const char* name;
    std::function<void(const TempDir&)> set_up;
    int n, count;
    std::vector<int> before, after;
};

}  // namespace

TEST(RecordFileCrash, AKillAtAnySystemCallLosesNoRecord) {
    if (const std::string why = strace_missing(); !why.empty()) GTEST_SKIP() << why << ": the crash test needs it";
    const std::string driver = RECORD_FILE_CRASH_DRIVER;

    const std::string four = stored_samples({1, 2, 3, 4});
    const Scenario scenarios[] = {
        // all.tmp as a deletion of record 1, cut short, left it.
        {"the middle record, a leftover all.tmp",
         [&](const TempDir& d) { put_bytes(d.rnf(), four), put_bytes(d.tmp(), stored_samples({2, 3, 4}).substr(0, 1000)); },
         2, 4, {1, 2, 3, 4}, {1, 3, 4}},
        {"the last record", [&](const TempDir& d) { put_bytes(d.rnf(), four); }, 4, 4, {1, 2, 3, 4}, {1, 2, 3}},
        {"the only record", [&](const TempDir& d) { put_bytes(d.rnf(), stored_samples({1})); }, 1, 1, {1}, {}},
        {"after an interrupted replace", [&](const TempDir& d) { put_bytes(d.tmp(), four); },
         2, 4, {1, 2, 3, 4}, {1, 3, 4}},
    };

    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.name);
        const auto command = [&](const TempDir& d, std::vector<std::string> strace) {
            strace.insert(strace.end(), {driver, d.str(), std::to_string(s.n), std::to_string(s.count)});
            return strace;
        };

        // One run traced, to learn the calls of a start and deletion.
        std::vector<std::pair<std::string, int>> calls;
        {
            TempDir dir;
            s.set_up(dir);
            const std::string log = (dir / "strace.log").string();
            ASSERT_TRUE(exited_with(run(command(dir, {"strace", "-f", "-qq", "-o", log})), 0));
            EXPECT_EQ(bytes_of(dir.rnf()), stored_samples(s.after));
            calls = marked_calls(bytes_of(log));
            ASSERT_TRUE(std::any_of(calls.begin(), calls.end(), [](const auto& c) { return c.first == "rename"; }))
                << bytes_of(log);
        }

        int old_sets = 0, new_sets = 0;
        for (const auto& [name, nth] : calls) {
            SCOPED_TRACE("killed at " + name + " #" + std::to_string(nth));
            TempDir dir;
            s.set_up(dir);
            const std::string inject = "inject=" + name + ":signal=KILL:when=" + std::to_string(nth);
            const int status = run(command(dir, {"strace", "-f", "-qq", "-o", "/dev/null", "-e", inject}));
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "not killed: " << status;

            RecordFile next(dir.str());
            ASSERT_TRUE(next.open());
            EXPECT_FALSE(std::filesystem::exists(dir.tmp()));
            const std::string bytes = bytes_of(dir.rnf());
            const bool is_old = bytes == stored_samples(s.before), is_new = bytes == stored_samples(s.after);
            ASSERT_TRUE(is_old || is_new) << bytes.size() << " bytes";
            std::vector<Record> shown;
            for (int n = 1; n <= static_cast<int>((is_old ? s.before : s.after).size()); ++n) {
                Record r;
                ASSERT_TRUE(next.read(n, r));
                shown.push_back(r);
            }
            EXPECT_EQ(shown, samples(is_old ? s.before : s.after));
            ++(is_old ? old_sets : new_sets);
        }
        // Kills before the rename leave the old set, kills after it the new.
        EXPECT_GT(old_sets, 0);
        EXPECT_GT(new_sets, 0);
    }
}
