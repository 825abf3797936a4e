// Workbooks of 5 000 rows: written (the table model through libxlsxwriter to
// bytes), read back (unzip, XML, the schedule reader), and the memory the
// reading takes beyond the workbook's own bytes, in a process of its own
// (the heap keeps what the writing took, which would hide it). One core,
// medians of runs; the same on Windows (under Wine).
//   xlsx_bench [runs]      prints the figures
#include "workbooks.h"
#include "xlsx.h"
#include "xlsx_read.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#include <psapi.h>
#endif

namespace {

double seconds_since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The peak resident memory so far, in kB (on Windows the peak working
// set), 0 where unknown.
long peak_kb() {
#ifdef _WIN32
    PROCESS_MEMORY_COUNTERS c{};
    c.cb = sizeof c;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &c, sizeof c)) return 0;
    return static_cast<long>(c.PeakWorkingSetSize / 1024);
#endif
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

// A schedule as the cutting list exports it: 5 000 pieces, each with its
// source, diameter, length and count.
std::vector<cutting::Piece> pieces(int n) {
    std::vector<cutting::Piece> p;
    const int diameters[] = {8, 10, 12, 16, 20, 25};
    for (int i = 0; i < n; ++i)
        p.push_back({diameters[i % 6], 500 + (i * 37) % 11000, 1 + i % 40,
                     "الدور " + std::to_string(1 + i / 500) + " / كمرة ك" + std::to_string(i % 97) + " / " + std::to_string(i)});
    return p;
}

// The pieces as a sheet with a mass per row (count × length × unit weight) and totals.
xlsx::Workbook table(const std::vector<cutting::Piece>& ps) {
    xlsx::Sheet s{.name = "القطع", .titles = {workbooks::program, "جدول القطع", xlsx::date_line()},
                  .heading = {"المصدر", "القطر ( مم )", "الطول ( م )", "العدد", "وزن المتر ( كجم )", "الوزن ( كجم )"}};
    double kg = 0;
    for (const cutting::Piece& p : ps) {
        const std::size_t r = s.rows.size();
        const double unit = p.diameter_mm * p.diameter_mm / 162.0;
        const double mass = static_cast<double>(p.count) * (static_cast<double>(p.length) / 1000) * unit;
        kg += mass;
        s.rows.push_back({xlsx::Cell::of_text(p.source), xlsx::Cell::of_number(p.diameter_mm),
                          xlsx::Cell::of_number(static_cast<double>(p.length) / 1000, 3),
                          xlsx::Cell::of_number(static_cast<double>(p.count)), xlsx::Cell::of_number(unit, 3),
                          xlsx::Cell::of_formula(s.ref(r, 3) + "*" + s.ref(r, 2) + "*" + s.ref(r, 4), mass, 3, false)});
    }
    s.rows.push_back({xlsx::Cell::of_text("الاجمالى", true), {}, {}, {}, {}, xlsx::Cell::of_formula(s.sum_above(5), kg, 3)});
    return {{std::move(s)}};
}

// xlsx_bench --read-memory FILE: the peak memory one reading of FILE adds,
// in kB, beyond the process with the file's bytes loaded and a small
// workbook read first (the code's pages and the libraries' first
// allocations are no part of it).
int read_memory(const char* path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string small = xlsx::workbook_bytes(table(pieces(20)));
    if (xlsx_read::read_workbook_schedule(small).schedule.pieces.size() != 20) return 1;
    const long before = peak_kb();
    const xlsx_read::WorkbookSchedule w = xlsx_read::read_workbook_schedule(bytes);
    const long after = peak_kb();
    if (bytes.empty() || !w.why.empty() || before <= 0) return 1;
    std::printf("%ld\n", after - before);
    return 0;
}

// The same program run on the workbook; -1 when it could not say.
long memory_of_reading(const char* program, const std::string& bytes) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path file = fs::temp_directory_path(ec) / "xlsx_bench_read.xlsx";
    if (ec) return -1;
    std::ofstream(file, std::ios::binary) << bytes;
    std::string command = "\"" + std::string(program) + "\" --read-memory \"" + file.string() + "\"";
    long kb = -1;
#ifdef _WIN32
    command = "\"" + command + "\"";  // cmd.exe takes the outer quotes off
    if (FILE* p = _popen(command.c_str(), "r")) {
        if (std::fscanf(p, "%ld", &kb) != 1) kb = -1;
        _pclose(p);
    }
#else
    if (FILE* p = popen(command.c_str(), "r")) {
        if (std::fscanf(p, "%ld", &kb) != 1) kb = -1;
        pclose(p);
    }
#endif
    fs::remove(file, ec);
    return kb;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--read-memory") return read_memory(argv[2]);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    const std::vector<cutting::Piece> ps = pieces(5000);
    const xlsx::Workbook book = table(ps);

    std::vector<double> write_s, read_s;
    std::string bytes;
    for (int i = 0; i < runs; ++i) {
        const auto t = std::chrono::steady_clock::now();
        std::string why;
        bytes = xlsx::workbook_bytes(book, &why);
        write_s.push_back(seconds_since(t));
        if (bytes.empty()) {
            std::fprintf(stderr, "write failed: %s\n", why.c_str());
            return 1;
        }
    }
    std::size_t read_pieces = 0;
    for (int i = 0; i < runs; ++i) {
        const auto t = std::chrono::steady_clock::now();
        const xlsx_read::WorkbookSchedule w = xlsx_read::read_workbook_schedule(bytes);
        read_s.push_back(seconds_since(t));
        read_pieces = w.schedule.pieces.size();
        // The total row is the one row that is no piece.
        if (!w.why.empty() || w.schedule.bad_count != 1) {
            std::fprintf(stderr, "read failed: %s\n", w.why.c_str());
            return 1;
        }
    }
    const long added = memory_of_reading(argv[0], bytes);
    const double file_kb = static_cast<double>(bytes.size()) / 1024;
    std::printf("| figure | measured | goal |\n|---|---|---|\n");
    std::printf("| write 5 000 rows (%.0f kB workbook), median of %d | %.3f s | <= 0.5 s |\n", file_kb, runs, median(write_s));
    std::printf("| read them back as %zu pieces, median of %d | %.3f s | <= 1 s |\n", read_pieces, runs, median(read_s));
    if (added >= 0)
        std::printf("| memory the reading adds to the peak / workbook's size | %.1f x (%ld kB) | <= 10 x |\n",
                    static_cast<double>(added) / file_kb, added);
    return 0;
}
