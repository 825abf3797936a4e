// The file layer's whole files: a save that leaves a whole file or the old
// one, a whole read by the opening rules, and the one check of the record
// file's names.
#include "record_names.h"
#include "whole_file.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <vector>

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

namespace {

// The real calls, but one kind of call fails with a chosen errno. Open is
// the temporary file's (the one that creates), Probe the opening of the
// file chosen, Kind the look at what an open found, KindOfMade that look
// only at the file just created.
class Failing : public fileio::FileSystem {
public:
    enum Call { None, Open, Probe, Kind, KindOfMade, Follow, Write, Sync, Rename } failing = None;
    int error = ENOSPC;
    int open(const std::string& p, int f, int m) override {
        if (failing == ((f & O_CREAT) ? Open : Probe)) return fail();
        const int fd = FileSystem::open(p, f, m);
        if (f & O_CREAT) made = fd;
        return fd;
    }
    fileio::FileKind kind(int fd) override {
        if (failing == Kind || (failing == KindOfMade && fd == made)) return fail(), fileio::FileKind::Unknown;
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
    int made = -1;
    int fail() {
        errno = error;
        return -1;
    }
};

// The file layer takes UTF-8 paths; std::filesystem takes them only as
// char8_t (a narrow string is the system's code page on Windows).
std::filesystem::path utf8_path(const std::string& s) { return std::u8string(s.begin(), s.end()); }

std::vector<std::string> names_in(const TempFolder& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.str())) {
        const std::u8string name = e.path().filename().u8string();
        names.emplace_back(name.begin(), name.end());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(WholeFile, SaveReplacesTheFileInOneStep) {
    TempFolder dir;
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

TEST(WholeFile, AFailedSaveLeavesTheOldFileAndNoTemporaryOne) {
    const struct { Failing::Call call; fileio::Saved::Step step; int error; } rows[] = {
        {Failing::Open, fileio::Saved::Open, EACCES},
        {Failing::Probe, fileio::Saved::Target, EBUSY},
        {Failing::Kind, fileio::Saved::Target, EIO},
        // The temporary file made, then refused: removed again.
        {Failing::KindOfMade, fileio::Saved::Open, EIO},
        {Failing::Follow, fileio::Saved::Open, EIO},
        {Failing::Write, fileio::Saved::Write, ENOSPC},
        {Failing::Sync, fileio::Saved::Write, ENOSPC},
        {Failing::Rename, fileio::Saved::Replace, EBUSY},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(static_cast<int>(r.call));
        TempFolder dir;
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
    TempFolder dir;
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
TEST(WholeFile, TheTemporaryFileIsMadeAnewUnderANameOfItsOwn) {
    TempFolder dir;
    put_bytes(dir / fileio::record_file_name, "records");
    const std::string target = dir.str() + "/all";
    Watching fs;
    ASSERT_TRUE(fileio::save_replacing(target, "new", fs));
    EXPECT_EQ(bytes_of(dir / "all"), "new");
    EXPECT_EQ(names_in(dir), (std::vector<std::string>{"all", "all.rnf"}));
    int created = 0;
    for (const auto& o : fs.opened) {
        if (!(o.flags & O_CREAT)) continue;
        ++created;
        EXPECT_NE(file_name_of(o.path), fileio::record_temp_name);
        EXPECT_NE(file_name_of(o.path), fileio::record_file_name);
        EXPECT_EQ(o.flags & (O_EXCL | O_TRUNC), O_EXCL);
        EXPECT_EQ(o.flags & fileio::open_no_follow, fileio::open_no_follow);
    }
    EXPECT_EQ(created, 1);
    for (int n = 1; n <= 100; ++n) {
        const std::string name = file_name_of(fileio::temporary_name(target, n));
        EXPECT_NE(name, fileio::record_temp_name);
        EXPECT_NE(name, fileio::record_file_name);
    }
}

// Names taken by the user's files (or a link) are passed by: none of them
// is opened for writing, truncated or followed.
TEST(WholeFile, TakenTemporaryNamesAreLeftAlone) {
    TempFolder dir;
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

// Saves killed half way may have left a hundred temporary files: the next
// save still succeeds and leaves them as they were.
TEST(WholeFile, LeftoverTemporaryFilesNeverStopASave) {
    TempFolder dir;
    const std::string target = dir.str() + "/out.csv";
    for (int n = 1; n <= 100; ++n) put_bytes(utf8_path(fileio::temporary_name(target, n)), "left");
    for (int round = 0; round < 2; ++round) {
        const std::string bytes = "new " + std::to_string(round);
        ASSERT_TRUE(fileio::save_replacing(target, bytes));
        EXPECT_EQ(bytes_of(utf8_path(target)), bytes);
    }
    EXPECT_EQ(bytes_of(utf8_path(fileio::temporary_name(target, 100))), "left");
    EXPECT_EQ(names_in(dir).size(), 101u);
}

// A target that may not be written is refused, as a save dialog refuses it,
// and stays as it was.
TEST(WholeFile, AReadOnlyTargetIsRefused) {
    {  // The file layer refuses writing (root writes anything on POSIX).
        TempFolder dir;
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

TEST(WholeFile, AFileMadeReadOnlyIsRefused) {
    TempFolder dir;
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
TEST(WholeFile, ALinkIsFollowed) {
    TempFolder dir;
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
TEST(WholeFile, ATargetThatIsNoRegularFileIsRefused) {
    TempFolder dir;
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

namespace {

// The real calls, with a size that lies (a file growing while it is read)
// or a read that fails.
class Reading : public fileio::FileSystem {
public:
    std::int64_t told_size = -2;  // -2: the real size
    int read_error = 0;           // errno of every read, when set
    std::int64_t size(int fd) override { return told_size == -2 ? FileSystem::size(fd) : told_size; }
    std::int64_t pread(int fd, void* b, std::size_t n, std::int64_t at) override {
        if (read_error) return errno = read_error, -1;
        return FileSystem::pread(fd, b, n, at);
    }
};

}  // namespace

// A whole read keeps to the opening rules: a FIFO, a folder or a missing
// file is refused at once with its reason (the watchdog ends a test that
// would wait), and no more than the limit is ever held.
TEST(WholeFile, AReadTakesOnlyARegularFileUpToItsLimit) {
    TempFolder dir;
    put_bytes(dir / "four", "1234");
    put_bytes(dir / "empty", "");
    put_bytes(dir / "ten", "0123456789");
    std::filesystem::create_directory(dir / "folder");
#ifndef _WIN32
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0666), 0);
    alarm(60);
#endif
    const struct {
        const char* name;
        std::size_t limit;
        std::int64_t told_size;
        int read_error;
        fileio::Read::Step step;
        int error;
        const char* bytes;
    } rows[] = {
        {"four", 4, -2, 0, fileio::Read::Done, 0, "1234"},
        {"empty", 4, -2, 0, fileio::Read::Done, 0, ""},
        {"ten", 4, -2, 0, fileio::Read::Large, EFBIG, ""},
        {"ten", 4, 0, 0, fileio::Read::Large, EFBIG, ""},  // grown past the size it had
        {"ten", 100, 3, 0, fileio::Read::Done, 0, "0123456789"},
        {"ten", 100, -2, EIO, fileio::Read::Failed, EIO, ""},
        {"missing", 4, -2, 0, fileio::Read::Open, ENOENT, ""},
        {"folder", 4, -2, 0, fileio::Read::Open, fileio::not_a_regular_file, ""},
        {"fifo", 4, -2, 0, fileio::Read::Open, fileio::not_a_regular_file, ""},
    };
    for (const auto& r : rows) {
#ifdef _WIN32
        if (std::string(r.name) == "fifo") continue;
#endif
        SCOPED_TRACE(std::string(r.name) + " limit " + std::to_string(r.limit));
        Reading fs;
        fs.told_size = r.told_size;
        fs.read_error = r.read_error;
        const fileio::Read read = fileio::read_whole((dir / r.name).string(), r.limit, fs);
        EXPECT_EQ(read.step, r.step);
        EXPECT_EQ(read.error, r.error);
        EXPECT_EQ(read.bytes, r.bytes);
        EXPECT_EQ(static_cast<bool>(read), r.step == fileio::Read::Done);
    }
#ifndef _WIN32
    alarm(0);
#endif
}
