/*
 * Exercises read_schedule, which turns the raw bytes of a bar list into accepted pieces, refused
 * rows and a heading flag. The accepting cases compare the pieces through expect_pieces; the
 * refusing ones check the row number and a fragment of the reason. Lengths go in as metres and
 * come out as whole millimetres, and rows count from 1 with heading and blank rows included.
 * Inputs are built in memory and the tests share no state.
 */
#include "schedule.h"

#include <gtest/gtest.h>

using namespace cutting;

namespace {

struct Want { int diameter; mm length; long long count; std::string source; };

// The sizes are asserted first because the loop indexes both lists with k. A failed ASSERT_EQ
// leaves only this helper; the calling test goes on to its next case.
void expect_pieces(const Schedule& s, const std::vector<Want>& want) {
    ASSERT_EQ(s.pieces.size(), want.size());
    for (std::size_t k = 0; k < want.size(); ++k) {
        SCOPED_TRACE("piece " + std::to_string(k));
        EXPECT_EQ(s.pieces[k].diameter_mm, want[k].diameter);
        EXPECT_EQ(s.pieces[k].length, want[k].length);
        EXPECT_EQ(s.pieces[k].count, want[k].count);
        EXPECT_EQ(s.pieces[k].source, want[k].source);
    }
}

}  // namespace

TEST(Schedule, ReadsCommaAndSemicolonFilesWithOrWithoutHeading) {
    struct Case { const char* name; std::string bytes; bool heading; std::vector<Want> want; };
    // Without a mark, source is the row number: in the first case the heading is row 1 and B1 row
    // 2, so the unmarked row gives "3". Lengths round to the nearest millimetre: 5.2504 m is
    // 5250.4 mm and gives 5250, while 5.2506 m gives 5251.
    const std::vector<Case> cases = {
        {"comma, heading, marks", "diameter,length,count,mark\r\n16,5.25,36,B1\r\n12,1.4,18,\r\n", true,
         {{16, 5250, 36, "B1"}, {12, 1400, 18, "3"}}},
        {"no heading", "16,5.25,36\n10,0.85,4,S 2\n", false, {{16, 5250, 36, "1"}, {10, 850, 4, "S 2"}}},
        {"semicolons keep commas in marks", "Ø;L;n;mark\n16;5.25;36;\"B1, B2\"\n", true, {{16, 5250, 36, "B1, B2"}}},
        {"byte-order mark and Arabic heading", "\xEF\xBB\xBF" "القطر,الطول,العدد\n8,2.5,10\n", true, {{8, 2500, 10, "2"}}},
        {"Arabic digits and separator as in the forms", "١٦,٥٫٢٥,٣٦,أ\n", false, {{16, 5250, 36, "أ"}}},
        {"blank rows and blanks around numbers", "\n 16 , 5.25 , 36 \n\n,,,\n", false, {{16, 5250, 36, "2"}}},
        {"trailing empty fields", "16,5.25,36,B1,,,\n", false, {{16, 5250, 36, "B1"}}},
        {"quoted numbers", "\"16\",\"5.25\",\"36\"\n", false, {{16, 5250, 36, "1"}}},
        {"rounds to the millimetre", "16,5.2504,1\n16,5.2506,1\n", false, {{16, 5250, 1, "1"}, {16, 5251, 1, "2"}}},
        {"whole numbers written with a point", "16.0,12,2.0\n", false, {{16, 12000, 2, "1"}}},
        // Windows-1256: "قطر" heading and an Arabic mark ("ب" = 0xC8).
        {"code page 1256", "\xE9\xD8\xD1,L,n\r\n16,3,2,\xC8\r\n", true, {{16, 3000, 2, "ب"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Schedule s = read_schedule(c.bytes);
        EXPECT_TRUE(s.bad.empty()) << (s.bad.empty() ? "" : s.bad[0].why);
        EXPECT_EQ(s.heading, c.heading);
        expect_pieces(s, c.want);
    }
}

TEST(Schedule, ListsEveryBadRowWithItsNumberAndWhy) {
    struct Case { const char* row; const char* why; };
    // 5e400 is beyond the range of a double, yet must be reported as too long and not as no
    // number. The row with the open quote has to stay last, or the cases after it would get no
    // entry of their own.
    const std::vector<Case> cases = {
        {"16,abc,3", "طول القطع ليس رقمًا"},
        {"x,5,3", "القطر ليس رقمًا"},
        {"16,5,three", "العدد ليس رقمًا"},
        {"16,,3", "طول القطع فارغ"},
        {"16,5", "ناقص"},
        {"16", "ناقص"},
        {"16,5,3,B1,extra", "حقول زائدة"},
        {"16.5,5,3", "القطر يجب أن يكون عددًا صحيحًا"},
        {"0,5,3", "القطر يجب أن يكون عددًا صحيحًا"},
        {"101,5,3", "القطر يجب أن يكون عددًا صحيحًا"},
        {"16,0,3", "أكبر من صفر"},
        {"16,-2,3", "أكبر من صفر"},
        {"16,1000.5,3", "أكبر من 1000 م"},
        {"16,0.0004,3", "أقل من 1 مم"},
        {"16,5,0", "1 على الأقل"},
        {"16,5,-1", "1 على الأقل"},
        {"16,5,2.5", "عددًا صحيحًا"},
        {"16,5,2000000000", "أكبر من مليار"},
        {"16,5e400,3", "أكبر من 1000 م"},
        {"16,5 m,3", "ليس رقمًا"},
        {"16,\"5,3", "علامة تنصيص لا تغلق"},
    };
    // One good row first (so no bad row is taken as a heading), then each bad row.
    std::string file = "12,1,1\n";
    for (const Case& c : cases) file += std::string(c.row) + "\n";
    const Schedule s = read_schedule(file);
    ASSERT_EQ(s.pieces.size(), 1u);
    // The unclosed quote swallows the rest of the file: it is the last row.
    ASSERT_EQ(s.bad.size(), cases.size());
    for (std::size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(cases[k].row);
        // The good row is row 1, so the case at k = 0 is expected on row 2.
        EXPECT_EQ(s.bad[k].row, static_cast<long long>(k) + 2);
        EXPECT_NE(s.bad[k].why.find(cases[k].why), std::string::npos) << s.bad[k].why;
    }
}

TEST(Schedule, ADecimalCommaIsNamedNotGuessed) {
    // Semicolons separate the fields here, so 5,25 stays one field and is refused with a reason
    // that mentions the point.
    const Schedule s = read_schedule("16;5,25;3\n");
    ASSERT_EQ(s.bad.size(), 1u);
    EXPECT_EQ(s.bad[0].row, 1);
    EXPECT_NE(s.bad[0].why.find("النقطة"), std::string::npos) << s.bad[0].why;
    EXPECT_TRUE(s.pieces.empty());
}

TEST(Schedule, OnlyTheFirstRowMayBeAHeading) {
    const Schedule s = read_schedule("16,5,3\nd,l,n\n");
    EXPECT_FALSE(s.heading);
    ASSERT_EQ(s.bad.size(), 1u);
    EXPECT_EQ(s.bad[0].row, 2);
    // A first row with some numbers is a bad row, not a heading.
    const Schedule t = read_schedule("16,length,3\n12,1,1\n");
    EXPECT_FALSE(t.heading);
    ASSERT_EQ(t.bad.size(), 1u);
    EXPECT_EQ(t.bad[0].row, 1);
}

TEST(Schedule, HostileBytesNeitherCrashNorHang) {
    std::string junk;
    // 7919 is odd, so the low byte runs through all 256 values every 256 steps, and the 4096 bytes
    // hold each value 16 times.
    for (int k = 0; k < 4096; ++k) junk += static_cast<char>((k * 7919) & 0xFF);
    const Schedule s = read_schedule(junk);
    EXPECT_TRUE(s.pieces.size() + s.bad.size() < 4096);
    EXPECT_TRUE(read_schedule("").pieces.empty());
    EXPECT_TRUE(read_schedule("\xEF\xBB\xBF").bad.empty());
    // The explicit length keeps the NUL and the line end; from the pointer alone the string would
    // stop at 16,5,3, which is a good row.
    const std::string nul("16,5,3\0\n", 8);
    EXPECT_EQ(read_schedule(nul).bad.size(), 1u);
}
