// CSV for spreadsheets: RFC 4180 quoting, the byte-order mark, CRLF, Arabic
// kept byte for byte; and a save that leaves a whole file or the old one.
#include "csv.h"

#include "record_file_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fstream>

#ifdef _WIN32
#ifndef NOMINMAX  // libstdc++ for mingw defines it already
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

TEST(Csv, FieldsAreQuotedOnlyWhereTheyMustBe) {
    const struct { const char* text; const char* field; } rows[] = {
        {"5.25", "5.25"},
        {"", ""},
        {"بلاطة السطح", "بلاطة السطح"},
        {"1,5", "\"1,5\""},
        {"12\"", "\"12\"\"\""},
        {"سطر\nثان", "\"سطر\nثان\""},
        {"a\r\nb", "\"a\r\nb\""},
        {" 133.08 ", "\" 133.08 \""},
        {"\"", "\"\"\"\""},
    };
    for (const auto& r : rows) EXPECT_EQ(csv::field(r.text), r.field) << r.text;
}

TEST(Csv, DocumentStartsWithTheMarkAndEndsEveryLineWithCrLf) {
    const std::string doc = csv::document({{"الطول", "1,5"}, {"5", ""}, {}});
    EXPECT_EQ(doc, "\xEF\xBB\xBF"
                   "\xD8\xA7\xD9\x84\xD8\xB7\xD9\x88\xD9\x84,\"1,5\"\r\n"
                   "5,\r\n"
                   "\r\n");
    EXPECT_EQ(csv::document({}), "\xEF\xBB\xBF");
}

TEST(Csv, TabSeparatedKeepsEveryCellInItsPlace) {
    EXPECT_EQ(csv::tab_separated({{"القطر", "a\tb"}, {"x\r\ny", ""}}), "القطر\ta b\nx  y\t\n");
}

// A text a spreadsheet would run as a formula is written as text; numbers,
// negative ones too, stay numbers.
TEST(Csv, FormulasAreWrittenAsText) {
    const struct { const char* text; const char* safe; } rows[] = {
        {"=HYPERLINK(\"http://x.example\",\"5\")", "'=HYPERLINK(\"http://x.example\",\"5\")"},
        {"=1+1", "'=1+1"},
        {"+1+cmd", "'+1+cmd"},
        {"-2+3", "'-2+3"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\t=1", "'\t=1"},
        {"\r=1", "'\r=1"},
        {"-", "'-"},
        {"- 5", "'- 5"},
        {"-1D5", "'-1D5"},
        {"-5", "-5"},
        {"-5.25", "-5.25"},
        {"+2.5", "+2.5"},
        {"-1e3", "-1e3"},
        {"-.5", "-.5"},
        {"5.25", "5.25"},
        {"a=b", "a=b"},
        {"بلاطة =1", "بلاطة =1"},
        {"", ""},
    };
    for (const auto& r : rows) EXPECT_EQ(csv::as_text(r.text), r.safe) << r.text;
    EXPECT_EQ(csv::field("=HYPERLINK(\"a\",\"b\")"), "\"'=HYPERLINK(\"\"a\"\",\"\"b\"\")\"");
    EXPECT_EQ(csv::field("=1"), "'=1");
    EXPECT_EQ(csv::field("-5"), "-5");
    EXPECT_EQ(csv::tab_separated({{"=1+1", "-5", "\t@x"}}), "'=1+1\t-5\t' @x\n");
}

namespace {

// The real calls, but one kind of call fails with a chosen errno. Open is
// the temporary file's (the one that creates), Probe the opening of the
// file chosen, Kind the look at what an open found.
class Failing : public fileio::FileSystem {
public:
    enum Call { None, Open, Probe, Kind, Follow, Write, Sync, Rename } failing = None;
    int error = ENOSPC;
    int open(const std::string& p, int f, int m) override {
        if (failing == ((f & O_CREAT) ? Open : Probe)) return fail();
        return FileSystem::open(p, f, m);
    }
    fileio::FileKind kind(int fd) override {
        if (failing == Kind) return fail(), fileio::FileKind::Unknown;
        return FileSystem::kind(fd);
    }
    int follow_links(const std::string& p, std::string& out) override {
        return failing == Follow ? fail() : FileSystem::follow_links(p, out);
    }
    std::int64_t pwrite(int fd, const void* b, std::size_t n, std::int64_t at) override {
        return failing == Write ? fail() : FileSystem::pwrite(fd, b, n, at);
    }
    int fsync(int fd) override { return failing == Sync ? fail() : FileSystem::fsync(fd); }
    int rename(const std::string& a, const std::string& b) override {
        return failing == Rename ? fail() : FileSystem::rename(a, b);
    }
private:
    int fail() {
        errno = error;
        return -1;
    }
};

// The file layer takes UTF-8 paths; std::filesystem takes them only as
// char8_t (a narrow string is the system's code page on Windows).
std::filesystem::path utf8_path(const std::string& s) { return std::u8string(s.begin(), s.end()); }

std::vector<std::string> names_in(const TempDir& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.str())) {
        const std::u8string name = e.path().filename().u8string();
        names.emplace_back(name.begin(), name.end());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(Csv, SaveReplacesTheFileInOneStep) {
    TempDir dir;
    const std::string path = dir.str() + "/البلاطات.csv";
    ASSERT_TRUE(fileio::save_replacing(path, "first"));
    ASSERT_TRUE(fileio::save_replacing(path, "second, longer"));
    EXPECT_EQ(bytes_of(utf8_path(path)), "second, longer");
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"البلاطات.csv"});

    // A file of the user's that is named like the temporary one stays.
    put_bytes(utf8_path(path + ".tmp"), "mine");
    ASSERT_TRUE(fileio::save_replacing(path, "third"));
    EXPECT_EQ(bytes_of(utf8_path(path + ".tmp")), "mine");
    EXPECT_EQ(bytes_of(utf8_path(path)), "third");
}

TEST(Csv, AFailedSaveLeavesTheOldFileAndNoTemporaryOne) {
    const struct { Failing::Call call; fileio::Saved::Step step; int error; } rows[] = {
        {Failing::Open, fileio::Saved::Open, EACCES},
        {Failing::Probe, fileio::Saved::Target, EBUSY},
        {Failing::Kind, fileio::Saved::Target, EIO},
        {Failing::Follow, fileio::Saved::Open, EIO},
        {Failing::Write, fileio::Saved::Write, ENOSPC},
        {Failing::Sync, fileio::Saved::Write, ENOSPC},
        {Failing::Rename, fileio::Saved::Replace, EBUSY},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(static_cast<int>(r.call));
        TempDir dir;
        put_bytes(dir / "out.csv", "old");
        Failing fs;
        fs.failing = r.call;
        fs.error = r.error;
        const fileio::Saved saved = fileio::save_replacing(dir.str() + "/out.csv", "new", fs);
        EXPECT_FALSE(saved);
        EXPECT_EQ(saved.step, r.step);
        EXPECT_EQ(saved.error, r.error);
        EXPECT_EQ(bytes_of(dir / "out.csv"), "old");
        EXPECT_EQ(names_in(dir), std::vector<std::string>{"out.csv"});
    }
    // Into a folder that is not there: nothing made.
    TempDir dir;
    const fileio::Saved saved = fileio::save_replacing(dir.str() + "/missing/out.csv", "new");
    EXPECT_EQ(saved.step, fileio::Saved::Open);
    EXPECT_EQ(saved.error, ENOENT);
}

namespace {

// The real calls, each open seen: its path and flags.
class Watching : public fileio::FileSystem {
public:
    struct Opened { std::string path; int flags; };
    std::vector<Opened> opened;
    int refuse_writing = 0;  // errno of an open for writing without creating, when set
    int open(const std::string& p, int f, int m) override {
        opened.push_back({p, f});
        if (refuse_writing && (f & (O_WRONLY | O_RDWR)) && !(f & O_CREAT)) return errno = refuse_writing, -1;
        return FileSystem::open(p, f, m);
    }
};

std::string file_name_of(const std::string& path) { return path.substr(path.find_last_of("/\\") + 1); }

// A link to a file; false where the system or the user may not make one.
bool make_link(std::filesystem::path target, const std::filesystem::path& link) {
#ifdef _WIN32
    // The C++ library of mingw makes no links; Windows itself may (Wine
    // says it made one and makes none: look).
    CreateSymbolicLinkW(link.c_str(), target.make_preferred().c_str(), SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
    const DWORD made = GetFileAttributesW(link.c_str());
    return made != INVALID_FILE_ATTRIBUTES && (made & FILE_ATTRIBUTE_REPARSE_POINT);
#else
    std::error_code error;
    std::filesystem::create_symlink(target, link, error);
    return !error;
#endif
}

}  // namespace

// The temporary file is made anew under a name no record file has, even
// for a target named "all" beside all.rnf: a save cut short by a kill
// leaves nothing the record file would take for its own.
TEST(Csv, TheTemporaryFileIsMadeAnewUnderANameOfItsOwn) {
    TempDir dir;
    put_bytes(dir.rnf(), stored_samples({1}));
    const std::string target = dir.str() + "/all";
    Watching fs;
    ASSERT_TRUE(fileio::save_replacing(target, "new", fs));
    EXPECT_EQ(bytes_of(dir / "all"), "new");
    EXPECT_EQ(names_in(dir), (std::vector<std::string>{"all", "all.rnf"}));
    int created = 0;
    for (const auto& o : fs.opened) {
        if (!(o.flags & O_CREAT)) continue;
        ++created;
        EXPECT_NE(file_name_of(o.path), slabfile::temp_name);
        EXPECT_NE(file_name_of(o.path), slabfile::file_name);
        EXPECT_EQ(o.flags & (O_EXCL | O_TRUNC), O_EXCL);
        EXPECT_EQ(o.flags & fileio::open_no_follow, fileio::open_no_follow);
    }
    EXPECT_EQ(created, 1);
    for (int n = 1; n <= 100; ++n) {
        const std::string name = file_name_of(fileio::temporary_name(target, n));
        EXPECT_NE(name, slabfile::temp_name);
        EXPECT_NE(name, slabfile::file_name);
    }
}

// Names taken by the user's files (or a link) are passed by: none of them
// is opened for writing, truncated or followed.
TEST(Csv, TakenTemporaryNamesAreLeftAlone) {
    TempDir dir;
    const std::string target = dir.str() + "/out.csv";
    put_bytes(utf8_path(fileio::temporary_name(target, 1)), "mine");
    const bool linked = make_link(dir / "victim", utf8_path(fileio::temporary_name(target, 2)));
    put_bytes(dir / "victim", "victim");
    ASSERT_TRUE(fileio::save_replacing(target, "new"));
    EXPECT_EQ(bytes_of(utf8_path(target)), "new");
    EXPECT_EQ(bytes_of(utf8_path(fileio::temporary_name(target, 1))), "mine");
    EXPECT_EQ(bytes_of(dir / "victim"), "victim");
    EXPECT_EQ(names_in(dir).size(), linked ? 4u : 3u);
}

// A target that may not be written is refused, as a save dialog refuses it,
// and stays as it was.
TEST(Csv, AReadOnlyTargetIsRefused) {
    {  // The file layer refuses writing (root writes anything on POSIX).
        TempDir dir;
        put_bytes(dir / "out.csv", "old");
        Watching fs;
        fs.refuse_writing = EACCES;
        const fileio::Saved saved = fileio::save_replacing(dir.str() + "/out.csv", "new", fs);
        EXPECT_EQ(saved.step, fileio::Saved::Target);
        EXPECT_EQ(saved.error, EACCES);
        EXPECT_EQ(bytes_of(dir / "out.csv"), "old");
        EXPECT_EQ(names_in(dir), std::vector<std::string>{"out.csv"});
    }
}

TEST(Csv, AFileMadeReadOnlyIsRefused) {
    TempDir dir;
    put_bytes(dir / "out.csv", "old");
    namespace fs = std::filesystem;
    fs::permissions(dir / "out.csv", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const bool writable = static_cast<bool>(std::ofstream(dir / "out.csv", std::ios::app));
    if (!writable) {
        const fileio::Saved saved = fileio::save_replacing(dir.str() + "/out.csv", "new");
        EXPECT_EQ(saved.step, fileio::Saved::Target);
        EXPECT_EQ(saved.error, EACCES);
        EXPECT_EQ(bytes_of(dir / "out.csv"), "old");
        EXPECT_EQ(names_in(dir), std::vector<std::string>{"out.csv"});
    }
    fs::permissions(dir / "out.csv", fs::perms::owner_write, fs::perm_options::add);
    if (writable) GTEST_SKIP() << "this user writes read-only files";
}

// A link chosen as the target: the file it names gets the new text and the
// link stays, also where it names a file not yet there.
TEST(Csv, ALinkIsFollowed) {
    TempDir dir;
    std::filesystem::create_directory(dir / "real");
    put_bytes(dir / "real" / "out.csv", "old");
    if (!make_link("real/out.csv", dir / "link.csv")) GTEST_SKIP() << "no links here";
    ASSERT_TRUE(make_link(dir / "real" / "new.csv", dir / "dangling.csv"));
    ASSERT_TRUE(fileio::save_replacing((dir / "link.csv").string(), "new"));
    ASSERT_TRUE(fileio::save_replacing((dir / "dangling.csv").string(), "made"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.csv"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "dangling.csv"));
    EXPECT_EQ(bytes_of(dir / "real" / "out.csv"), "new");
    EXPECT_EQ(bytes_of(dir / "real" / "new.csv"), "made");
    EXPECT_EQ(names_in(dir), (std::vector<std::string>{"dangling.csv", "link.csv", "real"}));
}

// A folder, or on POSIX a FIFO nobody reads, chosen as the target: refused
// at once (the watchdog ends a test that would wait).
TEST(Csv, ATargetThatIsNoRegularFileIsRefused) {
    TempDir dir;
    std::filesystem::create_directory(dir / "folder.csv");
#ifndef _WIN32
    ASSERT_EQ(mkfifo((dir / "fifo.csv").c_str(), 0666), 0);
    alarm(60);
#endif
    for (const char* name : {"folder.csv", "fifo.csv"}) {
        if (!std::filesystem::exists(dir / name)) continue;
        SCOPED_TRACE(name);
        const fileio::Saved saved = fileio::save_replacing((dir / name).string(), "new");
        EXPECT_EQ(saved.step, fileio::Saved::Target);
        EXPECT_EQ(saved.error, fileio::not_a_regular_file);
    }
#ifndef _WIN32
    alarm(0);
    EXPECT_TRUE(std::filesystem::is_fifo(dir / "fifo.csv"));
#endif
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder.csv"));
}
