// CSV for spreadsheets: RFC 4180 quoting, the byte-order mark, CRLF, Arabic
// kept byte for byte; and a save that leaves a whole file or the old one.
#include "csv.h"

#include "record_file_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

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

namespace {

// The real calls, but one kind of call fails with a chosen errno.
class Failing : public slabfile::FileSystem {
public:
    enum Call { None, Open, Write, Sync, Rename } failing = None;
    int error = ENOSPC;
    int open(const std::string& p, int f, int m) override { return failing == Open ? fail() : FileSystem::open(p, f, m); }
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
    ASSERT_TRUE(csv::save_replacing(path, "first"));
    ASSERT_TRUE(csv::save_replacing(path, "second, longer"));
    EXPECT_EQ(bytes_of(utf8_path(path)), "second, longer");
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"البلاطات.csv"});

    // A file of the user's that is named like the temporary one stays.
    put_bytes(utf8_path(path + ".tmp"), "mine");
    ASSERT_TRUE(csv::save_replacing(path, "third"));
    EXPECT_EQ(bytes_of(utf8_path(path + ".tmp")), "mine");
    EXPECT_EQ(bytes_of(utf8_path(path)), "third");
}

TEST(Csv, AFailedSaveLeavesTheOldFileAndNoTemporaryOne) {
    const struct { Failing::Call call; csv::Saved::Step step; int error; } rows[] = {
        {Failing::Open, csv::Saved::Open, EACCES},
        {Failing::Write, csv::Saved::Write, ENOSPC},
        {Failing::Sync, csv::Saved::Write, ENOSPC},
        {Failing::Rename, csv::Saved::Replace, EBUSY},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(static_cast<int>(r.call));
        TempDir dir;
        put_bytes(dir / "out.csv", "old");
        Failing fs;
        fs.failing = r.call;
        fs.error = r.error;
        const csv::Saved saved = csv::save_replacing(dir.str() + "/out.csv", "new", fs);
        EXPECT_FALSE(saved);
        EXPECT_EQ(saved.step, r.step);
        EXPECT_EQ(saved.error, r.error);
        EXPECT_EQ(bytes_of(dir / "out.csv"), "old");
        EXPECT_EQ(names_in(dir), std::vector<std::string>{"out.csv"});
    }
    // Into a folder that is not there: nothing made.
    TempDir dir;
    const csv::Saved saved = csv::save_replacing(dir.str() + "/missing/out.csv", "new");
    EXPECT_EQ(saved.step, csv::Saved::Open);
    EXPECT_EQ(saved.error, ENOENT);
}
