// The takeoff at the size of a large building: 10 floors, 300 members,
// 20 000 bar marks. One cell edit to current totals and summary, a floor
// copied, the settings changed, and the project file opened and saved;
// medians in ms, and the memory the project takes. Measures only
// (bench/bench.sh runs it).
#include "document.h"
#include "project_file.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace takeoff;

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// An even count gives the mean of the two middle values. The list must not be empty; the lists
// timed here have 401, 201 or 11 entries, so the middle one is returned.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Resident kilobytes of this process now (Linux), 0 elsewhere.
long resident_kb() {
    std::ifstream in("/proc/self/statm");
    // The first number in the file is the total size and is read only to reach the second, the
    // resident pages. With pages of 4096 bytes, 1000 pages give 4000 KB.
    long pages = 0, resident = 0;
    if (!(in >> pages >> resident)) return 0;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Everything is worked out from the loop counters, with nothing random, so each run measures the
// same building.
Project large() {
    Project p;
    p.name = "برج تجاري";
    p.engineer = "م. سالم";
    const MemberType types[] = {MemberType::Footing, MemberType::Column, MemberType::Beam, MemberType::Slab, MemberType::Stair};
    const char* codes[] = {"00", "11", "21", "51", "41", "13", "31", "63"};
    const int ds[] = {8, 10, 12, 16, 20, 25};
    int made = 0;
    for (int f = 0; f < 10; ++f) {
        Floor floor{"الدور " + std::to_string(f + 1), {}};
        for (int m = 0; m < 30; ++m) {
            Member member{types[m % 5], "M" + std::to_string(m + 1), 1 + m % 6, "", {}};
            // The 300 members would get 66, 67 or 68 marks in turn, 20100 together; the check on
            // `made` stops at 20000. That leaves the last member with none and the one before it
            // with 35.
            const int marks = 66 + (f * 30 + m) % 3;  // 20 000 in all
            for (int k = 0; k < marks && made < 20000; ++k, ++made) {
                Mark mark;
                mark.mark = std::to_string(k + 1);
                mark.diameter = std::to_string(ds[(k + m) % 6]);
                mark.shape = codes[k % 8];
                // The dimensions its shape uses, as a schedule gives them.
                const std::string used = shapes::letters(mark.shape);
                // The letter picks the slot, A being 0, and the value runs from 300 to 1500 in
                // steps of 150. For k = 0 and 'A', code 65, the remainder by 9 is 2, which gives
                // 600.
                for (char c : used) mark.dims[static_cast<size_t>(c - 'A')] = std::to_string(300 + 150 * ((k + c) % 9));
                mark.bars_each = std::to_string(2 + k % 20);
                member.marks.push_back(std::move(mark));
            }
            floor.members.push_back(std::move(member));
        }
        p.floors.push_back(std::move(floor));
    }
    return p;
}

// A goal of 0 means there is none: the goal and "met" columns stay blank. Otherwise a value equal
// to the goal still counts as met.
void row(const char* figure, double value, const char* unit, double goal = 0) {
    if (goal > 0)
        std::printf("| %-52s | %10.3f %-2s | <= %-8g | %-3s |\n", figure, value, unit, goal, value <= goal ? "yes" : "no");
    else
        std::printf("| %-52s | %10.3f %-2s | %-11s |     |\n", figure, value, unit, "");
}

}  // namespace

int main(int argc, char** argv) {
    // Vardel's own peak resident KB, when given: the project's memory against it.
    const double vardel_kb = argc > 1 ? std::atof(argv[1]) : 0;
    // Read before the project is built, so that the difference from the later reading covers both
    // the project and the document made from it.
    const long before_kb = resident_kb();
    Project p = large();
    // Counted now, because `p` is moved into the document below and must not be read after that.
    long marks = 0;
    for (const Floor& f : p.floors)
        for (const Member& m : f.members) marks += static_cast<long>(m.marks.size());

    auto t0 = Clock::now();
    Document doc(std::move(p));
    const double first = ms(t0, Clock::now());
    const long with_kb = resident_kb();

    // One cell edit each: the bars of a mark somewhere in the building,
    // then the summary read as the window would.
    std::vector<double> edit, undo;
    // Collects a figure from each result and is used in the final print, so that the compiler
    // cannot drop the timed work as unused.
    double sink = 0;
    for (int i = 0; i < 401; ++i) {
        // The row stays below 60, and full members have at least 66 marks. On the last floor i
        // ends in 9, so m is 3, 13 or 23 and never one of the two short members at the end.
        const int f = i % 10, m = (i * 7) % 30, r = (i * 13) % 60;
        t0 = Clock::now();
        // The value is new on each pass, from 100 to 500, while the building starts with 2 to 21
        // bars, so each edit really changes the cell.
        if (!doc.set_cell(f, m, r, ColBarsEach, std::to_string(100 + i))) return 1;
        sink += doc.summary().total_kg + doc.member_totals(f, m).size() + doc.floor_totals(f).size();
        edit.push_back(ms(t0, Clock::now()));
    }
    // Takes back the latest 201 of the 401 edits, so there is always one left to undo.
    for (int i = 0; i < 201; ++i) {
        t0 = Clock::now();
        doc.undo();
        sink += doc.summary().total_kg;
        undo.push_back(ms(t0, Clock::now()));
    }
    std::vector<double> copy_floor, settings;
    for (int i = 0; i < 11; ++i) {
        t0 = Clock::now();
        doc.copy_floor(0, 10, "نسخة");
        sink += doc.summary().total_kg;
        copy_floor.push_back(ms(t0, Clock::now()));
        // The copy is undone outside the timing, so that each pass copies into a building of ten
        // floors again. This must come before the settings change, or the undo would take back
        // that change instead.
        doc.undo();
        Settings s = doc.project().settings;
        // Rule and rounding both switch on each pass, so from the second pass on the new settings
        // always differ from those in force.
        s.weights = i % 2 ? WeightRule::BS4449 : WeightRule::D2Over162;
        s.rounding_mm = i % 2 ? 0 : 25;
        t0 = Clock::now();
        doc.set_settings(s);
        sink += doc.summary().total_kg;
        settings.push_back(ms(t0, Clock::now()));
    }

    // The process number in the name keeps two runs at the same time out of each other's files.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("takeoff_bench" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "large.vardel").string();
    std::vector<double> save, open;
    for (int i = 0; i < 11; ++i) {
        t0 = Clock::now();
        if (!project_file::save(path, doc.project()).ok) return 1;
        save.push_back(ms(t0, Clock::now()));
        t0 = Clock::now();
        const auto loaded = project_file::load(path);
        // A failed save or load ends the run with code 1, so no median is printed from incomplete
        // work.
        if (!loaded.ok) return 1;
        Document opened(loaded.project);  // opened means evaluated and summed too
        sink += opened.summary().total_kg;
        open.push_back(ms(t0, Clock::now()));
    }
    // The recovery copy as the window writes it after a change.
    std::vector<double> recovery, recovery_written;
    project_file::Recovery copy(dir.string(), std::chrono::seconds(0), fileio::real_file_system(),
                                project_file::Recovery::Writing::Background);
    for (int i = 0; i < 11; ++i) {
        t0 = Clock::now();
        if (!copy.changed(doc.project())) return 1;
        // The first time stops when changed() returns, the second after wait(). Both start from
        // the same `t0`, so the written time includes the window's wait.
        recovery.push_back(ms(t0, Clock::now()));
        copy.wait();
        recovery_written.push_back(ms(t0, Clock::now()));
    }
    copy.clear();
    // The size must be read before the folder is removed on the next line.
    const auto file_kb = static_cast<double>(std::filesystem::file_size(path)) / 1024;
    std::filesystem::remove_all(dir);

    std::printf("%d floors, %zu members, %ld marks; one core; medians in ms%s\n\n", 10,
                static_cast<size_t>(300), marks, sink > 0 ? "" : " ");
    std::printf("| %-52s | %13s | %-11s | met |\n", "figure", "value", "goal");
    std::printf("|------------------------------------------------------|---------------|-------------|-----|\n");
    row("one cell edit to totals and summary (401 edits)", median(edit), "ms", 20);
    row("its undo (201)", median(undo), "ms", 20);
    row("copy a floor of 2 000 marks (11)", median(copy_floor), "ms");
    row("settings changed: every mark again (11)", median(settings), "ms");
    row("document made from the project (once)", first, "ms");
    row("save the project file (11)", median(save), "ms", 500);
    row("open it: read, check, evaluate, sum (11)", median(open), "ms", 500);
    row("recovery copy: the window's wait (11)", median(recovery), "ms");
    row("recovery copy: written on its thread", median(recovery_written), "ms");
    row("the project file", file_kb / 1024, "MB");
    // Growth between the two readings in KB, taken before the undo, copy and file timings, so
    // their memory is not part of it.
    const double project_kb = static_cast<double>(with_kb - before_kb);
    row("resident memory of the open project", project_kb / 1024, "MB");
    // Shown only when a peak was passed in, which also avoids dividing by zero. With a peak of
    // 100000 KB and a project of 20000 KB the ratio is 1.2, within the goal of 1.3.
    if (vardel_kb > 0) row("memory: Vardel's peak with the project / without", (vardel_kb + project_kb) / vardel_kb, "x", 1.3);
    return 0;
}
