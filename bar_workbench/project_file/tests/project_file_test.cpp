// The project file: written whole, read back as it was, refused with what
// and where, and the recovery copy that outlives a crash.
#include "project_file.h"

#include "fixture.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#ifndef _WIN32
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

using namespace takeoff;
using takeoff::testing::building;
namespace fs = std::filesystem;

bool same(const Project& a, const Project& b) { return a == b; }

Project full() {
    Project p = building();
    p.settings.rounding_mm = 0;
    p.settings.rule = shapes::LengthRule::PlainSum;
    p.settings.weights = WeightRule::BS4449;
    p.settings.laps = {{12, 50, 600}, {25, 45.5, 0}};
    p.floors[1].members[0].notes = "أعمدة الواجهة\n\"مربعة\"";
    p.floors[1].members[2].marks.push_back({});  // a blank row stays a row
    p.floors.push_back({"السطح", {}});
    p.cutting_pieces = {{16, 2550, 48, "الأساسات / F1 / 1"}, {12, 13500, 2, "يدوي"}};
    return p;
}

// Paths are UTF-8 texts, as the file layer takes them on every system.
fs::path native(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }
std::string utf8(const fs::path& p) {
    const std::u8string s = p.u8string();
    return std::string(s.begin(), s.end());
}

std::string read(const std::string& path) {
    std::ifstream in(native(path), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void put(const std::string& path, const std::string& bytes) { std::ofstream(native(path), std::ios::binary) << bytes; }

// A file system whose writes stop after `budget` bytes, as a program killed
// in the middle of a save leaves things: the rename never comes.
struct Dying : fileio::FileSystem {
    std::int64_t budget;
    explicit Dying(std::int64_t b) : budget(b) {}
    std::int64_t pwrite(int fd, const void* buf, std::size_t n, std::int64_t at) override {
        if (budget <= 0) {
            errno = EIO;
            return -1;
        }
        const auto put = FileSystem::pwrite(fd, buf, std::min<std::int64_t>(n, budget), at);
        if (put > 0) budget -= put;
        return put;
    }
    int rename(const std::string& from, const std::string& to) override {
        if (budget <= 0) {
            errno = EIO;
            return -1;
        }
        return FileSystem::rename(from, to);
    }
};

class ProjectFile : public ::testing::Test {
protected:
    fs::path dir = new_temp_folder("project_file_test");
    std::string at(const char* name) const { return utf8(dir) + "/" + name; }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(ProjectFile, RoundTrip) {
    const Project p = full();
    const std::string path = at("عمارة.vardel");
    const auto saved = project_file::save(path, p);
    ASSERT_TRUE(saved.ok) << saved.error;
    const std::string bytes = read(path);
    EXPECT_NE(bytes.find("\"format\": 1"), std::string::npos);
    EXPECT_NE(bytes.find("أعمدة الواجهة"), std::string::npos);  // UTF-8 as it is
    const auto loaded = project_file::load(path);
    ASSERT_TRUE(loaded.ok) << loaded.error;
    EXPECT_TRUE(same(loaded.project, p));
    EXPECT_TRUE(loaded.recovery_of.empty());
    // Saved again over itself: the same bytes.
    ASSERT_TRUE(project_file::save(path, loaded.project).ok);
    EXPECT_EQ(read(path), bytes);
    EXPECT_TRUE(project_file::load(path).ok);
}

TEST_F(ProjectFile, RefusalsSayWhatAndWhere) {
    const std::string good = project_file::to_json(full());
    auto changed = [&](const std::string& from, const std::string& to) {
        std::string t = good;
        const size_t at = t.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) t.replace(at, from.size(), to);
        return t;
    };
    struct Case { const char* name; std::string bytes; const char* says; };
    const Case cases[] = {
        {"cut short", good.substr(0, good.size() / 2), "تالف"},
        {"not a project", "[1, 2, 3]", "ليس ملف مشروع"},
        {"someone else's JSON", "{\"format\": 1}", "ليس ملف مشروع"},
        {"newer", changed("\"format\": 1", "\"format\": 2"), "إصدار أحدث"},
        {"members out of range", changed("\"count\": 6", "\"count\": 0"), "الدور 2، العنصر C1: عدد العناصر 0 خارج المدى"},
        {"members not whole", changed("\"count\": 6", "\"count\": 2.5"), "الدور 2، العنصر C1: عدد العناصر"},
        {"a cell not a text", changed("\"diameter\": \"25\"", "\"diameter\": 25"), "الدور 2، العنصر B1، العلامة 3: القطر ليس نصًا"},
        {"unknown type", changed("\"type\": \"beam\"", "\"type\": \"bridge\""), "الدور 2، العنصر B1: نوع العنصر"},
        {"lap out of range", changed("\"diameters\": 50", "\"diameters\": 5000"), "الإعدادات، الوصلة 1: طول الوصلة بالأقطار 5000 خارج المدى"},
        {"piece diameter out of range", changed("\"diameter_mm\": 12,", "\"diameter_mm\": 500,"), "قائمة القص، القطعة 2: القطر 500 خارج المدى"},
        {"rounding out of range", changed("\"rounding_mm\": 0", "\"rounding_mm\": 5000"), "الإعدادات: تقريب طول القص 5000"},
        {"piece out of range", changed("\"length_mm\": 13500", "\"length_mm\": -5"), "قائمة القص، القطعة 2: الطول -5 خارج المدى"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto loaded = project_file::from_json(c.bytes);
        EXPECT_FALSE(loaded.ok);
        EXPECT_NE(loaded.error.find(c.says), std::string::npos) << loaded.error;
        EXPECT_TRUE(loaded.project.floors.empty());  // nothing half loaded
        EXPECT_TRUE(loaded.project.name.empty());
        // Through a file too.
        put(at("bad.vardel"), c.bytes);
        EXPECT_FALSE(project_file::load(at("bad.vardel")).ok);
    }
    EXPECT_FALSE(project_file::load(at("missing.vardel")).ok);
    EXPECT_FALSE(project_file::load(utf8(dir)).ok);  // a folder
}

TEST_F(ProjectFile, NeverTheRecordFile) {
    put(at("all.rnf"), "records");
    for (const char* name : {"all.rnf", "ALL.RNF", "all.tmp"}) {
        SCOPED_TRACE(name);
        const auto saved = project_file::save(at(name), full());
        EXPECT_FALSE(saved.ok);
        EXPECT_FALSE(saved.error.empty());
        EXPECT_FALSE(project_file::load(at(name)).ok);
    }
#ifndef _WIN32
    // Nor through a link that leads to it.
    fs::create_symlink(dir / "all.rnf", dir / "link.vardel");
    EXPECT_FALSE(project_file::save(at("link.vardel"), full()).ok);
    // Nor as another name of the same file, in the folder Vardel runs in.
    const fs::path was = fs::current_path();
    fs::current_path(dir);
    fs::create_hard_link("all.rnf", "hard.vardel");
    EXPECT_FALSE(project_file::save("hard.vardel", full()).ok);
    fs::current_path(was);
#endif
    EXPECT_EQ(read(at("all.rnf")), "records");
    EXPECT_FALSE(fs::exists(dir / "all.tmp"));
    EXPECT_EQ(project_file::with_extension("a/b"), "a/b.vardel");
    EXPECT_EQ(project_file::with_extension("a.b/c.vardel"), "a.b/c.vardel");
}

// The recovery copy written where changed() is called, and in the background.
class RecoveryCopy : public ProjectFile, public ::testing::WithParamInterface<project_file::Recovery::Writing> {};
INSTANTIATE_TEST_SUITE_P(Writing, RecoveryCopy,
                         ::testing::Values(project_file::Recovery::Writing::Here, project_file::Recovery::Writing::Background));

TEST_P(RecoveryCopy, AfterASaveThatDied) {
    const std::string path = at("برج.vardel");
    Project old = full();
    ASSERT_TRUE(project_file::save(path, old).ok);
    const std::string app_data = at("app");
    fs::create_directory(native(app_data));

    project_file::Recovery recovery(app_data, std::chrono::seconds(3), fileio::real_file_system(), GetParam());
    recovery.set_project_path(path);
    Project edited = old;
    edited.floors[0].members[0].marks[0].bars_each = "14";
    const auto t0 = project_file::Recovery::Clock::now();
    EXPECT_TRUE(recovery.changed(edited, t0));   // the first change at once
    edited.floors[0].name = "القواعد";
    EXPECT_FALSE(recovery.changed(edited, t0 + std::chrono::seconds(1)));  // too soon: kept for later
    EXPECT_TRUE(recovery.due());
    EXPECT_TRUE(recovery.flush(edited, t0 + std::chrono::seconds(4)));
    EXPECT_FALSE(recovery.due());
    recovery.wait();
    EXPECT_FALSE(recovery.failed());
    EXPECT_EQ(recovery.path(), path + ".recovery");

    for (std::int64_t budget : {std::int64_t{0}, std::int64_t{100}, std::int64_t{4000}}) {
        SCOPED_TRACE(budget);
        Dying dying(budget);
        EXPECT_FALSE(project_file::save(path, edited, dying).ok);
        // The file holds what it held; the changes are in the copy.
        const auto kept = project_file::load(path);
        ASSERT_TRUE(kept.ok) << kept.error;
        EXPECT_TRUE(same(kept.project, old));
        const auto found = project_file::find_recoveries(app_data, {at("other.vardel"), path});
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].project_path, path);
        const auto recovered = project_file::load_recovery(found[0].recovery_path);
        ASSERT_TRUE(recovered.ok) << recovered.error;
        EXPECT_TRUE(same(recovered.project, edited));
        EXPECT_EQ(recovered.recovery_of, path);
    }
    // A save that goes through removes the copy.
    ASSERT_TRUE(project_file::save(path, edited).ok);
    EXPECT_TRUE(project_file::find_recoveries(app_data, {path}).empty());
}

TEST_P(RecoveryCopy, UnsavedProjectsRecoverFromTheAppDataFolder) {
    const std::string app_data = at("app");
    fs::create_directory(native(app_data));
    Project second = full();
    second.name = "الثاني";
    std::string first_copy;
    {
        project_file::Recovery recovery(app_data, std::chrono::seconds(3), fileio::real_file_system(), GetParam());
        ASSERT_TRUE(recovery.changed(full()));
        // Another Vardel with an unsaved project keeps a place of its own.
        project_file::Recovery other(app_data, std::chrono::seconds(3), fileio::real_file_system(), GetParam());
        ASSERT_TRUE(other.changed(second));
        recovery.wait();
        other.wait();
        first_copy = recovery.path();
        EXPECT_EQ(native(first_copy).parent_path(), native(app_data));
        EXPECT_NE(other.path(), first_copy);
        // Neither is offered while its Vardel runs.
        EXPECT_TRUE(project_file::find_recoveries(app_data, {}).empty());
        other.clear();
    }  // as a crash leaves it: the first copy there, its place no longer held
    auto found = project_file::find_recoveries(app_data, {});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].recovery_path, first_copy);
    EXPECT_TRUE(found[0].project_path.empty());
    EXPECT_TRUE(same(project_file::load_recovery(found[0].recovery_path).project, full()));

    // The next run takes that place again; saved under a name at last, the
    // unsaved copy goes.
    project_file::Recovery recovery(app_data, std::chrono::seconds(3), fileio::real_file_system(), GetParam());
    ASSERT_TRUE(recovery.changed(second));
    recovery.wait();
    EXPECT_EQ(recovery.path(), first_copy);
    recovery.set_project_path(at("new.vardel"));
    EXPECT_FALSE(fs::exists(native(first_copy)));
    recovery.changed(full());
    recovery.clear();
    EXPECT_TRUE(project_file::find_recoveries(app_data, {at("new.vardel")}).empty());
    // A copy that cannot be written says so.
    Dying full_disk(0);
    project_file::Recovery failing(app_data, std::chrono::seconds(3), full_disk, GetParam());
    failing.changed(full());
    failing.wait();
    EXPECT_TRUE(failing.failed());
}

#ifndef _WIN32
TEST_F(ProjectFile, AKilledSaveLeavesTheOldFileOrTheNew) {
    // A child saves two projects by turns until it is killed; whatever the
    // moment, the file reads whole as one of them.
    Project a = full(), b = full();
    for (int i = 0; i < 300; ++i) b.floors[1].members[0].marks.push_back(b.floors[1].members[0].marks[0]);
    const std::string path = at("turns.vardel");
    ASSERT_TRUE(project_file::save(path, a).ok);
    for (int round = 0; round < 6; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0;; ++i) project_file::save(path, i % 2 ? a : b);
        }
        usleep(static_cast<useconds_t>(3000 + round * 7000));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        const auto loaded = project_file::load(path);
        ASSERT_TRUE(loaded.ok) << loaded.error;
        EXPECT_TRUE(same(loaded.project, a) || same(loaded.project, b));
    }
}
#endif

}  // namespace
