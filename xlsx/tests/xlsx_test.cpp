// The writer's own rules: column names, numbers in the C locale whatever
// the user's, and a save that leaves a file it may not replace as it was.
#include "xlsx.h"

#include "test_locales.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

std::string utf8(const std::filesystem::path& p) {
    const std::u8string s = p.u8string();
    return std::string(s.begin(), s.end());
}

// The target opens for reading only, as a read-only file does.
class ReadOnly : public fileio::FileSystem {
public:
    explicit ReadOnly(std::string target) : target_(std::move(target)) {}
    int open(const std::string& path, int flags, int mode) override {
        if (path == target_ && (flags & O_ACCMODE) != O_RDONLY) {
            errno = EACCES;
            return -1;
        }
        return fileio::FileSystem::open(path, flags, mode);
    }

private:
    std::string target_;
};

TEST(Xlsx, ColumnNames) {
    const std::pair<int, const char*> cases[] = {{0, "A"}, {25, "Z"}, {26, "AA"}, {51, "AZ"}, {52, "BA"}, {701, "ZZ"}, {702, "AAA"}};
    for (const auto& [c, name] : cases) EXPECT_EQ(xlsx::column_name(c), name) << c;
}

TEST(Xlsx, FormulaReferencesFollowTheTitles) {
    xlsx::Sheet s{.name = "x", .titles = {"a", "b", "c"}, .heading = {"h"}, .rows = {{}, {}, {}}};
    // Three titles, a blank row, the heading on row 5, the rows from 6.
    EXPECT_EQ(s.ref(0, 2), "C6");
    EXPECT_EQ(s.sum_above(1), "SUM(B6:B8)");
}

TEST(Xlsx, NumbersIgnoreTheLocale) {
    for (const char* name : {"de_DE.UTF-8", "ar_EG.UTF-8", "C"}) {
        ASSERT_TRUE(testlocale::use(name)) << name;
        EXPECT_EQ(xlsx::number_text(4.35, 2), "4.35") << name;
        EXPECT_EQ(xlsx::number_text(1234.5, 3), "1234.500") << name;
        EXPECT_EQ(xlsx::number_text(7, 0), "7") << name;
    }
    std::setlocale(LC_ALL, "C");
}

TEST(Xlsx, EmptyBookIsRefused) {
    std::string why;
    EXPECT_TRUE(xlsx::workbook_bytes({}, &why).empty());
    EXPECT_FALSE(why.empty());
}

// Rows handed over one at a time go on to the last row a sheet has; one
// past it refuses the workbook with a word of why, not a library's code.
TEST(Xlsx, RowsPastTheSheetsLastAreRefused) {
    // 1 048 576 rows a sheet: the title, a blank row and the heading, then the rows.
    for (const long long rows : {1048576LL - 3, 1048576LL - 2}) {
        xlsx::Workbook book{{{.name = "القطع", .titles = {"t"}, .heading = {"h"}, .rows = {{xlsx::Cell::of_number(1)}}}}};
        book.sheets[0].more_rows = [rows](const xlsx::RowSink& put) {
            for (long long r = 2; r < rows; ++r) put({});
            put({xlsx::Cell::of_text("الأخير")});
        };
        std::string why;
        const std::string bytes = xlsx::workbook_bytes(book, &why);
        if (rows == 1048576LL - 3) {
            EXPECT_FALSE(bytes.empty()) << why;
        } else {
            EXPECT_TRUE(bytes.empty());
            EXPECT_NE(why.find("Excel"), std::string::npos) << why;
            EXPECT_NE(why.find("1048576"), std::string::npos) << why;
        }
    }
}

TEST(Xlsx, SheetNamesExcelRefusesAreMended) {
    xlsx::Workbook book{{{.name = "قائمة/القص[1]:*?", .titles = {}, .heading = {"h"}, .rows = {}},
                         {.name = std::string(40, 'x'), .titles = {}, .heading = {"h"}, .rows = {}}}};
    std::string why;
    EXPECT_FALSE(xlsx::workbook_bytes(book, &why).empty()) << why;
}

TEST(Xlsx, NeverInThePlaceOfTheRecordFile) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "xlsx_test_records";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path before = fs::current_path();
    fs::current_path(dir);
    { std::ofstream("all.rnf", std::ios::binary) << "records"; }
    xlsx::Workbook book{{{.name = "s", .titles = {}, .heading = {"h"}, .rows = {}}}};
    for (const char* name : {"all.rnf", "all.tmp", "./all.rnf"}) {
        const xlsx::Written w = xlsx::write(name, book);
        EXPECT_FALSE(w.ok) << name;
        EXPECT_TRUE(w.record_file) << name;
    }
    std::string kept;
    { std::ifstream f("all.rnf", std::ios::binary); kept.assign(std::istreambuf_iterator<char>(f), {}); }
    EXPECT_EQ(kept, "records");
    EXPECT_FALSE(fs::exists("all.tmp"));
    fs::current_path(before);
    fs::remove_all(dir);
}

TEST(Xlsx, WritesWholeOrLeavesTheFile) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "xlsx_test_whole";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path target = dir / fs::path(u8"جدول.xlsx");
    xlsx::Workbook book{{{.name = "كميات", .titles = {"t"}, .heading = {"a", "b"},
                          .rows = {{xlsx::Cell::of_text("x"), xlsx::Cell::of_number(1.5, 2)}}}}};
    const xlsx::Written w = xlsx::write(utf8(target), book);
    ASSERT_TRUE(w.ok) << w.why;
    std::string head(2, '\0');
    {
        std::ifstream in(target, std::ios::binary);
        in.read(head.data(), 2);
    }
    EXPECT_EQ(head, "PK");
    // Only the workbook is left in its folder (no temporary file beside it).
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    // A target that may not be written is refused before anything is made.
    ReadOnly files(utf8(target));
    const std::string before = [&] { std::ifstream f(target, std::ios::binary); return std::string(std::istreambuf_iterator<char>(f), {}); }();
    xlsx::Workbook other = book;
    other.sheets[0].rows[0][1] = xlsx::Cell::of_number(2.5, 2);
    const xlsx::Written refused = xlsx::write(utf8(target), other, files);
    EXPECT_FALSE(refused.ok);
    EXPECT_FALSE(refused.why.empty());
    EXPECT_EQ(refused.saved.step, fileio::Saved::Target);
    const std::string after = [&] { std::ifstream f(target, std::ios::binary); return std::string(std::istreambuf_iterator<char>(f), {}); }();
    EXPECT_EQ(after, before);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    fs::remove_all(dir);
}

}  // namespace
