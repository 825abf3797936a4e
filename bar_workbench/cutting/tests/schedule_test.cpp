/*
 * Checks how bar schedules given as bytes or as ready-split cells turn into pieces, rows and
 * bad-row reasons. Tables of small inputs are passed to the whole-file, row-by-row, cell and
 * grouped readers, and the results are compared with values worked out by hand. Lengths are
 * expected in whole millimetres and row numbers count from 1. Reasons are often matched by a
 * telling part of the Arabic text, so changing the wording of a message can fail a test here.
 * Tests share helpers but no state, so their order does not matter.
 */
#include "schedule.h"

#include <gtest/gtest.h>

using namespace cutting;

namespace {

// One expected piece. The source is what the piece is traced back by: its mark where there is one,
// or the row number as text, such as "3", where the row names nothing.
struct Want { int diameter; mm length; long long count; std::string source; };

// Compares by position, so the order of the pieces is part of what is tested.
void expect_pieces(const Schedule& s, const std::vector<Want>& want) {
    // ASSERT leaves only this helper, not the test that called it. It is needed before the loop,
    // which would otherwise index past the end of a shorter list.
    ASSERT_EQ(s.pieces.size(), want.size());
    for (std::size_t k = 0; k < want.size(); ++k) {
        SCOPED_TRACE("piece " + std::to_string(k));
        EXPECT_EQ(s.pieces[k].diameter_mm, want[k].diameter);
        EXPECT_EQ(s.pieces[k].length, want[k].length);
        EXPECT_EQ(s.pieces[k].count, want[k].count);
        EXPECT_EQ(s.pieces[k].source, want[k].source);
    }
}

// A text as UTF-16 with its byte-order mark, as a spreadsheet's "Unicode
// text" save writes it.
std::string utf16(std::u16string_view text, bool little) {
    // The mark is the code unit FEFF in the chosen byte order: FF FE for little-endian, FE FF for
    // big-endian.
    std::string b = little ? "\xFF\xFE" : "\xFE\xFF";
    for (char16_t u : text) {
        // Splits one 16-bit unit into its bytes. The letter "ب" is 0628, so it is written 28 06 in
        // little-endian and 06 28 in big-endian. Characters beyond the basic plane arrive as two
        // units and need no special case. Appending single chars keeps the zero bytes that ASCII
        // letters produce.
        const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        b += little ? lo : hi;
        b += little ? hi : lo;
    }
    return b;
}

// Gives the first reason for a failure message; the empty check keeps bad[0] from being read when
// no row was listed.
std::string why_of(const ReadSchedule& r) { return r.bad.empty() ? "" : r.bad[0].why; }

}  // namespace

TEST(Schedule, ReadsCommaAndSemicolonFilesWithOrWithoutHeading) {
    struct Case { const char* name; std::string bytes; bool heading; std::vector<Want> want; };
    // Lengths are in metres here and come out in millimetres: 5.2504 is 5250.4 mm and gives 5250,
    // while 5.2506 is 5250.6 mm and gives 5251. A row holding only separators is skipped as blank,
    // not reported as bad.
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

// A bad row must not stop the reading: the rows after it are still read and reported under their
// own numbers.
TEST(Schedule, ListsEveryBadRowWithItsNumberAndWhy) {
    struct Case { const char* row; const char* why; };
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
    // The order of the table matters, because the case with the unclosed quote takes in whatever
    // follows it. New cases belong above it.
    for (const Case& c : cases) file += std::string(c.row) + "\n";
    const Schedule s = read_schedule(file);
    ASSERT_EQ(s.pieces.size(), 1u);
    // The unclosed quote swallows the rest of the file: it is the last row.
    ASSERT_EQ(s.bad.size(), cases.size());
    for (std::size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(cases[k].row);
        EXPECT_EQ(s.bad[k].row, static_cast<long long>(k) + 2);
        EXPECT_NE(s.bad[k].why.find(cases[k].why), std::string::npos) << s.bad[k].why;
    }
}

// With semicolons as separators "5,25" stays one field. It is neither read as 5.25 nor as 525: the
// row is refused, and the reason must mention the point that the number should be written with.
TEST(Schedule, ADecimalCommaIsNamedNotGuessed) {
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
    // 7919 is odd, so its multiples run through all 256 byte values before repeating; 4096 steps
    // give each value 16 times, including line ends, quotes, separators and zero bytes.
    for (int k = 0; k < 4096; ++k) junk += static_cast<char>((k * 7919) & 0xFF);
    const Schedule s = read_schedule(junk);
    EXPECT_TRUE(s.pieces.size() + s.bad.size() < 4096);
    EXPECT_TRUE(read_schedule("").pieces.empty());
    EXPECT_TRUE(read_schedule("\xEF\xBB\xBF").bad.empty());
    // The length 8 is given because a string built from the bare literal would end at the zero
    // byte. That byte then sits in the count field, and the row must be refused rather than read
    // as a count of 3.
    const std::string nul("16,5,3\0\n", 8);
    EXPECT_EQ(read_schedule(nul).bad.size(), 1u);
}

// Covers finding the encoding and the separator from the content. Neither can be settled by the
// first line alone: it may be blank, or be a title whose comma says nothing about the tabs below
// it.
TEST(Schedule, ReadsWhatSpreadsheetsAndOldEditorsWrite) {
    struct Case { const char* name; std::string bytes; bool heading; std::vector<Want> want; };
    // Where tabs separate the fields, commas and semicolons inside a mark are kept as text. The
    // case without a byte-order mark cuts off the first two bytes with substr(2), leaving only the
    // pattern of the bytes to tell UTF-16.
    const std::vector<Case> cases = {
        {"a line of blanks ended by CR LF before a semicolon file", "  \t \r\n16;5.25;36;B1\r\n12;1.4;18;B2\r\n",
         false, {{16, 5250, 36, "B1"}, {12, 1400, 18, "B2"}}},
        {"blank lines and separators only, then a heading", " \r\n;;;\r\nالقطر;الطول;العدد\r\n16;5;3\r\n", true,
         {{16, 5000, 3, "4"}}},
        // Windows-1256 whose every non-ASCII pair is valid UTF-8: a letter
        // then the Arabic comma or semicolon ("أ،" C3 A1, "ع؛" DA BA).
        {"code page 1256 that is also valid UTF-8", "16,5,3,\xC3\xA1\r\n12,1,2,\xDA\xBA\r\n", false,
         {{16, 5000, 3, "أ،"}, {12, 1000, 2, "ع؛"}}},
        // An ambiguous pair first ("ء" is D8 A1 in UTF-8), then a letter only UTF-8 forms.
        {"UTF-8 decided by a later letter", "16,5,3,ء\n12,1,2,ب\n", false, {{16, 5000, 3, "ء"}, {12, 1000, 2, "ب"}}},
        {"UTF-8 Arabic mark without a byte-order mark", "16,5,3,ك1\n", false, {{16, 5000, 3, "ك1"}}},
        {"tabs, as a spreadsheet's copy gives", "القطر\tالطول\tالعدد\tالعلامة\r\n16\t5.25\t36\tB1, B2\r\n10\t1\t2\t\r\n",
         true, {{16, 5250, 36, "B1, B2"}, {10, 1000, 2, "3"}}},
        {"a title with a comma above a tab heading", "Villa, Riyadh\nالقطر\tالطول\tالعدد\n16\t5\t3\n", true,
         {{16, 5000, 3, "3"}}},
        {"tabs with a semicolon in a mark", "16\t5\t3\tB1;B2\n", false, {{16, 5000, 3, "B1;B2"}}},
        {"UTF-16 little-endian", utf16(u"القطر\tالطول\tالعدد\tالعلامة\r\n16\t5.25\t36\tب1\r\n", true), true,
         {{16, 5250, 36, "ب1"}}},
        {"UTF-16 big-endian", utf16(u"16\t٥٫٢٥\t36\tك\r\n", false), false, {{16, 5250, 36, "ك"}}},
        {"UTF-16 that lost its byte-order mark", utf16(u"16\t5\t3\tب\r\n", true).substr(2), false,
         {{16, 5000, 3, "ب"}}},
        {"UTF-16 beyond the basic plane", utf16(u"16,5,3,B\U0001D7D9\n", true), false, {{16, 5000, 3, "B\U0001D7D9"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Schedule s = read_schedule(c.bytes);
        // Checks bad_count, not the size of the list, since the list is capped and the count is
        // not.
        EXPECT_EQ(s.bad_count, 0) << (s.bad.empty() ? "" : s.bad[0].why);
        EXPECT_EQ(s.heading, c.heading);
        expect_pieces(s, c.want);
    }
}

TEST(Schedule, ListsTheFirstBadRowsAndCountsTheRest) {
    std::string file = "16,5,3\n";
    for (int k = 0; k < 250; ++k) file += "16,x,3\n12,1,1\n";
    const Schedule s = read_schedule(file);
    EXPECT_EQ(s.pieces.size(), 251u);
    EXPECT_EQ(s.bad_count, 250);
    ASSERT_EQ(s.bad.size(), listed_bad_rows);
    EXPECT_EQ(s.bad.front().row, 2);
    EXPECT_EQ(s.bad.back().row, 200);
    const std::vector<std::string> lines = bad_row_lines(s.bad, s.bad_count);
    ASSERT_EQ(lines.size(), listed_bad_rows + 1);
    EXPECT_EQ(lines[0], "الصف 2: طول القطع ليس رقمًا: «x».");
    EXPECT_EQ(lines.back(), "و 150 صفاً آخر لا يقرأ.");
}

// Arabic uses a word without a digit for one and for two, a plural noun for 3 to 10 and a singular
// noun from 11 up. The cases sit on both sides of these borders.
TEST(Schedule, TheRowsLeftUnlistedAreSaidInArabicNumberAgreement) {
    // A null line means that no closing line is expected, as when nothing is left over.
    struct Case { long long rest; const char* line; };
    const std::vector<Case> cases = {
        {0, nullptr}, {1, "وصف آخر لا يقرأ."}, {2, "وصفان آخران لا يقرآن."}, {3, "و 3 صفوف أخرى لا تقرأ."},
        {10, "و 10 صفوف أخرى لا تقرأ."}, {11, "و 11 صفاً آخر لا يقرأ."}, {1000000, "و 1000000 صفاً آخر لا يقرأ."},
    };
    const std::vector<BadRow> listed = {{7, "القطر فارغ."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rest);
        // The second argument is the total of bad rows, listed ones included. One row is listed
        // here, so 1 + rest leaves exactly rest for the closing line.
        const auto lines = bad_row_lines(listed, 1 + c.rest);
        ASSERT_EQ(lines.size(), c.line ? 2u : 1u);
        EXPECT_EQ(lines[0], "الصف 7: القطر فارغ.");
        // Without this check the case with nothing left over would read lines[1], which does not
        // exist there.
        if (c.line) EXPECT_EQ(lines[1], c.line);
    }
}

// An oversized row must cost one entry in the bad list and leave the row before it readable. The
// reason names the limit that was passed.
TEST(Schedule, AFieldOrRowTooLongIsOneBadRowNotAHeapOfMemory) {
    struct Case { const char* name; std::string row; const char* why; };
    // The 4097 Arabic letters take 8194 bytes in UTF-8, so the field is over the limit by letters
    // as well as by bytes. In the case of too many fields, 302 commas make 303 fields, and the x
    // in the last one keeps them from counting as trailing blanks.
    const std::vector<Case> cases = {
        {"a long quoted field", "16,5,3,\"" + std::string(10000, 'x') + "\"", "أطول من 4096"},
        {"a long plain field", "16,5,3," + std::string(10000, 'x'), "أطول من 4096"},
        {"a long Arabic field", "16,5,3," + [] { std::string a; for (int k = 0; k < 4097; ++k) a += "ب"; return a; }(),
         "أطول من 4096"},
        {"too many fields", "16,5,3" + std::string(300, ',') + "x", "أكثر من 256"},
        {"an unclosed quote over many lines", "16,5,\"3\n" + std::string(20000, '\n') + "x", "علامة تنصيص لا تغلق"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Schedule s = read_schedule("12,1,1\n" + c.row + "\n12,2,1\n");
        // The good row after the long one must not add to the count. In the unclosed-quote case it
        // is swallowed by the quote, so there is still just one bad row.
        ASSERT_EQ(s.bad_count, 1);
        EXPECT_EQ(s.bad[0].row, 2);
        EXPECT_NE(s.bad[0].why.find(c.why), std::string::npos) << s.bad[0].why;
    }
    // Blank fields past the limit are only trailing blanks.
    EXPECT_EQ(read_schedule("16,5,3" + std::string(1000, ',') + "\n").pieces.size(), 1u);
}

TEST(Schedule, RowsHandedOnOneAtATimeAreNotKept) {
    std::vector<long long> seen;
    const ReadSchedule r =
        read_schedule_rows("القطر,الطول,العدد\n16,5,3\n16,x,3\n12,1,1\n", [&](ScheduleRow&& row) { seen.push_back(row.row); });
    EXPECT_TRUE(r.rows.empty());
    EXPECT_EQ(seen, (std::vector<long long>{2, 4}));
    EXPECT_EQ(r.bad_count, 1);
    EXPECT_TRUE(r.heading);
}

namespace {

// One expected row before it is made into a piece. Fields left out of the braces are expected
// empty or zero, so {16, 5250, 36, 1} also demands that the mark is empty: the row number is not
// put in its place at this stage.
struct WantRow {
    int diameter; mm length; long long count; long long members;
    std::string mark, floor, member, shape;
    std::array<double, 5> dims{};
    mm typed = -1;  // -1: the same as length
};

void expect_rows(const ReadSchedule& r, const std::vector<WantRow>& want) {
    ASSERT_EQ(r.rows.size(), want.size());
    for (std::size_t k = 0; k < want.size(); ++k) {
        SCOPED_TRACE("row " + std::to_string(k));
        const ScheduleRow& g = r.rows[k];
        const WantRow& w = want[k];
        EXPECT_EQ(g.diameter_mm, w.diameter);
        EXPECT_EQ(g.length, w.length);
        EXPECT_EQ(g.count, w.count);
        EXPECT_EQ(g.members, w.members);
        EXPECT_EQ(g.mark, w.mark);
        EXPECT_EQ(g.floor, w.floor);
        EXPECT_EQ(g.member, w.member);
        EXPECT_EQ(g.shape, w.shape);
        // Exact comparison of doubles works here because the expected dimensions are whole
        // millimetres, which a double holds without error.
        EXPECT_EQ(g.dims_mm, w.dims);
        // The typed length is kept apart from the length used for cutting. A wanted 0 stands for a
        // row whose length came from its shape with nothing typed.
        EXPECT_EQ(g.typed_length, w.typed < 0 ? w.length : w.typed);
    }
}

}  // namespace

// Cutting lengths worked by hand: 21 is A + B + C - r - 2d, 11 is
// A + B - 0.5r - d, r = 2d up to 16 mm; rounded up to 25 mm.
TEST(ExtendedSchedule, ReadsTheColumnsAHeadingNames) {
    // Shape 21 at 16 mm with 500, 3000, 500 is 4000 - 32 - 32 = 3936, rounded up to 3950. Shape 11
    // at 12 mm with 400, 2000 is 2400 - 12 - 12 = 2376, rounded up to 2400.
    struct Case { const char* name; std::string bytes; std::vector<WantRow> want; };
    // Dimensions win over a typed length: 9.9 m stays as typed while 3950 is cut. A shape without
    // dimensions keeps its typed 4010 unrounded, but code 99 rounds it up to 4025. Typed lengths
    // are metres unless the heading says millimetres.
    const std::vector<Case> cases = {
        {"Arabic heading in another order", "العلامة,العدد,الطول,القطر\nB1,36,5.25,16\n", {{16, 5250, 36, 1, "B1"}}},
        {"the whole schedule in English",
         "Floor;Member;Mark;Shape code;Diameter;A;B;C;D;E;Length;Count;Members\n"
         "GF;C1;1;21;16;500;3000;500;;;;4;3\n"
         "GF;C1;2;11;12;400;2000;;;;;2;3\n",
         {{16, 3950, 4, 3, "1", "GF", "C1", "21", {500, 3000, 500, 0, 0}, 0},
          {12, 2400, 2, 3, "2", "GF", "C1", "11", {400, 2000, 0, 0, 0}, 0}}},
        {"the whole schedule in Arabic",
         "الدور,العنصر,العلامة,الشكل,القطر,A,B,C,العدد,عدد العناصر\nالأرضي,ك3,أ,21,16,500,3000,500,4,2\n",
         {{16, 3950, 4, 2, "أ", "الأرضي", "ك3", "21", {500, 3000, 500, 0, 0}, 0}}},
        {"a straight bar's length from A, code written short", "القطر,الشكل,A,العدد\n16,0,5260,2\n",
         {{16, 5275, 2, 1, "", "", "", "00", {5260, 0, 0, 0, 0}, 0}}},
        {"code 99 at its typed length", "القطر,الشكل,الطول,العدد\n16,99,4.01,2\n", {{16, 4025, 2, 1, "", "", "", "99", {}, 4010}}},
        {"a shape with no dimensions keeps the length given", "القطر,الشكل,الطول,العدد\n16,21,4.01,2\n",
         {{16, 4010, 2, 1, "", "", "", "21"}}},
        {"a shape's length over the one typed", "القطر,الشكل,A,B,C,الطول,العدد\n16,21,500,3000,500,9.9,2\n",
         {{16, 3950, 2, 1, "", "", "", "21", {500, 3000, 500, 0, 0}, 9900}}},
        {"lengths in millimetres, other columns left alone",
         "القطر,طول القطع (مم),العدد,الوزن (كجم),ملاحظات\n16,5250,36,298.4,فوق\n", {{16, 5250, 36, 1}}},
        {"the cutting list's own pieces", "المصدر / العلامة,القطر ( مم ),الطول ( م ),العدد\nB1,16,5.25,3\n",
         {{16, 5250, 3, 1, "B1"}}},
        {"a unit after the name", "Dia,Length mm,Qty\n16,5250,3\n", {{16, 5250, 3, 1}}},
        {"title rows above the heading", "جدول تسليح الدور الأول\nالمشروع: فيلا\nالقطر,الطول,العدد\n16,5,3\n",
         {{16, 5000, 3, 1}}},
        {"a lone D is the diameter", "D,L,N,Mark\n16,5,3,B1\n", {{16, 5000, 3, 1, "B1"}}},
        {"known names in the fixed places keep the fixed order", "dia,len,stk,mark\n16,5,3,B1\n",
         {{16, 5000, 3, 1, "B1"}}},
        {"a heading of the fixed order with marks beyond it", "القطر,الطول (مم),العدد\n16,5250,3,B1\n",
         {{16, 5250, 3, 1, "B1"}}},
        {"without a heading the fixed order", "16,5,3,B1\n", {{16, 5000, 3, 1, "B1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadSchedule r = read_schedule_rows(c.bytes);
        EXPECT_EQ(r.bad_count, 0) << why_of(r);
        expect_rows(r, c.want);
    }
}

TEST(ExtendedSchedule, ListsEveryRowThatDoesNotReadWithWhy) {
    struct Case { const char* row; const char* why; };
    // The columns are diameter, shape, A, B, C, length, count and members. The count and the
    // members may each be within limits and still fail together: 100000 × 100000 is ten thousand
    // million, over the limit of one thousand million.
    const std::vector<Case> cases = {
        {"16,77x,500,3000,500,,2,", "رمز الشكل «77x» غير معروف"},
        {"16,21,500,,500,,2,", "البعد B غير مذكور"},
        {"16,21,,,,,2,", "طول القطع فارغ"},
        {"16,,,,,,2,", "طول القطع فارغ"},
        {"16,21,-500,3000,500,,2,", "البعد A يجب ألا يكون سالبًا"},
        {"16,21,5 m,3000,500,,2,", "A ليس رقمًا"},
        {"16,21,500,1e400,500,,2,", "البعد B أكبر من 1000 م"},
        {"16,,,,,5,2,0", "عدد العناصر يجب أن يكون 1 على الأقل"},
        {"16,,,,,5,100000,100000", "العدد × عدد العناصر أكبر من مليار"},
        {"16,,,,,5,,", "العدد فارغ"},
        {",,,,,5,2,", "القطر فارغ"},
        {"16,,,,,5,2,,x", "في العمود 9 قيمة بلا عنوان"},
        {"16,99,,,,,2,", "اكتب طول القص"},
    };
    // The good row leaves the members empty, which reads as 1, so an empty field there is no
    // error, unlike a written 0.
    std::string file = "القطر,الشكل,A,B,C,الطول,العدد,عدد العناصر\n16,,,,,5,2,\n";
    for (const Case& c : cases) file += std::string(c.row) + "\n";
    const ReadSchedule r = read_schedule_rows(file);
    ASSERT_EQ(r.rows.size(), 1u);
    ASSERT_EQ(r.bad.size(), cases.size());
    for (std::size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(cases[k].row);
        EXPECT_EQ(r.bad[k].row, static_cast<long long>(k) + 3);
        EXPECT_NE(r.bad[k].why.find(cases[k].why), std::string::npos) << r.bad[k].why;
    }
}

TEST(ExtendedSchedule, AHeadingWithoutANeededColumnSaysSoOnEveryRow) {
    const ReadSchedule r = read_schedule_rows("عنوان\nالدور,العنصر,القطر,الطول\nGF,C1,16,5\nGF,C2,12,3\n");
    EXPECT_TRUE(r.rows.empty());
    ASSERT_EQ(r.bad_count, 2);
    EXPECT_EQ(r.bad[0].row, 3);
    EXPECT_EQ(r.bad[0].why, "صف العناوين (الصف 2) لا يسمي عمود العدد.");
}

// The count of a piece is count times members: 4 × 3 = 12 in the first row. The source joins
// floor, member and mark, leaving out blanks. A blank floor is not filled from the row above, so
// the second row is just "b", and the last, naming nothing, falls back to its line number.
TEST(ExtendedSchedule, PiecesCountEveryMemberAndSayWhereTheyComeFrom) {
    const Schedule s = read_schedule(
        "الدور;العنصر;العلامة;القطر;الطول;العدد;عدد العناصر\n"
        "الأول;C1;a;16;5;4;3\n"
        ";;b;12;1;2;\n"
        "الأول;;;10;1;2;1\n"
        ";;;8;1;1;\n");
    EXPECT_EQ(s.bad_count, 0) << (s.bad.empty() ? "" : s.bad[0].why);
    expect_pieces(s, {{16, 5000, 12, "الأول / C1 / a"}, {12, 1000, 2, "b"}, {10, 1000, 2, "الأول"}, {8, 1000, 1, "5"}});
}

namespace {

// The rows of a text without quotes, split as a workbook holds them.
std::vector<std::vector<std::string>> cells_of(const std::string& text, char sep) {
    // An empty line becomes a row with one empty cell instead of being dropped; otherwise the row
    // numbers would drift from those of the file.
    std::vector<std::vector<std::string>> rows;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::vector<std::string> row;
        std::size_t a = start;
        for (;;) {
            const std::size_t b = text.find(sep, a);
            // A separator found beyond end belongs to a later line. In "16,5,3\nd,l,n" the search
            // from the 3 finds the comma after d, past the line end at 6, so "3" is the last cell
            // of its row.
            if (b == std::string::npos || b > end) { row.push_back(text.substr(a, end - a)); break; }
            row.push_back(text.substr(a, b - a));
            a = b + 1;
        }
        rows.push_back(std::move(row));
        start = end + 1;
    }
    return rows;
}

}  // namespace

// The same content read as text, as a table of cells and row by row through ScheduleReader must
// give the same rows, numbers and reasons. The text result is the yardstick for the other two.
TEST(ScheduleCells, ReadAsTheSameRowsInAFile) {
    const std::vector<std::string> files = {
        "القطر,الطول,العدد,العلامة\n16,5.25,36,B1\n\n12,x,1,\n10,1,2\n",
        "جدول\nFloor,Member,Mark,Shape,Diameter,A,B,C,Count,Members\nGF,C1,1,21,16,500,3000,500,4,3\nGF,C1,2,77x,16,1,1,1,4,3\n",
        "16,5,3\nd,l,n\n١٦,٥٫٢٥,٣٦,أ\n",
        "الدور,القطر,الطول\nGF,16,5\n",
    };
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const auto cells = cells_of(file, ',');
        const ReadSchedule text = read_schedule_rows(file);
        const ReadSchedule sheet = read_schedule_cells(cells);
        std::vector<ScheduleRow> fed;
        ScheduleReader reader([&](ScheduleRow&& row) { fed.push_back(std::move(row)); });
        // Rows are numbered from 1 by the caller, and blank ones are passed on too, so that the
        // reasons name the same lines as the text reader does.
        for (std::size_t k = 0; k < cells.size(); ++k) reader.add(static_cast<long long>(k) + 1, cells[k]);
        // The fed rows are compared only after finish(), which also returns the heading flag and
        // the bad rows.
        const ReadSchedule streamed = reader.finish();
        for (const ReadSchedule* r : {&sheet, &streamed}) {
            EXPECT_EQ(r->heading, text.heading);
            EXPECT_EQ(r->bad_count, text.bad_count);
            ASSERT_EQ(r->bad.size(), text.bad.size());
            for (std::size_t k = 0; k < text.bad.size(); ++k) {
                EXPECT_EQ(r->bad[k].row, text.bad[k].row);
                EXPECT_EQ(r->bad[k].why, text.bad[k].why);
            }
        }
        const std::vector<ScheduleRow>& kept = sheet.rows;
        ASSERT_EQ(kept.size(), text.rows.size());
        ASSERT_EQ(fed.size(), text.rows.size());
        // Both sets of rows go through the same checks. The cast gives the two pointers one type,
        // as a braced list in a range-for requires.
        for (std::size_t k = 0; k < kept.size(); ++k)
            for (const ScheduleRow* g : {&kept[k], static_cast<const ScheduleRow*>(&fed[k])}) {
                EXPECT_EQ(g->row, text.rows[k].row);
                EXPECT_EQ(g->diameter_mm, text.rows[k].diameter_mm);
                EXPECT_EQ(g->length, text.rows[k].length);
                EXPECT_EQ(g->count * g->members, text.rows[k].count * text.rows[k].members);
                EXPECT_EQ(g->mark, text.rows[k].mark);
                EXPECT_EQ(g->shape, text.rows[k].shape);
            }
    }
}

// Commas, semicolons, tabs and line breaks inside a cell are plain text in a mark, while line
// breaks in a heading cell must not hide the name of the column. A decimal comma is still refused
// in the length "5,25", although no separator is in play.
TEST(ScheduleCells, ACellIsNeverSplitAndKeepsItsLines) {
    // A heading wrapped inside its cells, as a spreadsheet's headings often are.
    const ReadSchedule r = read_schedule_cells({{"العلامة", "القطر\n(مم)", "طول\nالقطع", "العدد"},
                                                {"B1, B2; B3\tB4", "16", "5", "3"},
                                                {"", "16", "5,25", "3"},
                                                {"سطر\nثان", "16", "5", "3"}});
    ASSERT_EQ(r.rows.size(), 2u);
    EXPECT_EQ(r.rows[0].mark, "B1, B2; B3\tB4");
    EXPECT_EQ(r.rows[1].mark, "سطر\nثان");
    ASSERT_EQ(r.bad_count, 1);
    EXPECT_EQ(r.bad[0].row, 3);
    EXPECT_NE(r.bad[0].why.find("النقطة"), std::string::npos) << r.bad[0].why;
}

// Grouped as read: equal diameter and length add their counts under the
// first row's source, in the order the groups began; a group that would pass
// a line's largest count goes on in a line of its own; the bad rows are the
// same as read one by one.
TEST(GroupedSchedule, EqualPiecesAddUpInTheOrderTheyCame) {
    // In the second case 600 + 500 million would pass the limit of 1000 million, so B opens a new
    // line, and 500 + 400 + 100 fills it exactly. C would have fitted beside A, but additions go
    // to the newest line of the group. In the first case 2.00 and 2.001 m differ by a millimetre
    // and stay apart.
    const struct {
        const char* file;
        std::vector<Want> want;
        long long bad;
    } cases[] = {
        {"16,5.25,3,A\n12,2.00,4,B\n16,5.250,2,C\n12,2.001,1,D\n16,5.25,5\n",
         {{16, 5250, 10, "A"}, {12, 2000, 4, "B"}, {12, 2001, 1, "D"}}, 0},
        {"8,1,600000000,A\n8,1,500000000,B\n8,1,400000000,C\n8,1,100000000,D\n",
         {{8, 1000, 600000000, "A"}, {8, 1000, 1000000000, "B"}}, 0},
        {"diameter,length,count\n10,3,1\n10,x,2\n10,3,2\n", {{10, 3000, 3, "2"}}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const Schedule grouped = read_schedule_grouped(c.file);
        expect_pieces(grouped, c.want);
        EXPECT_EQ(grouped.bad_count, c.bad);
        const Schedule each = read_schedule(c.file);
        EXPECT_EQ(grouped.bad_count, each.bad_count);
        // Grouping may move counts between lines but must not lose or add bars: in the second case
        // both sums are 1600 million.
        long long all = 0, all_grouped = 0;
        for (const Piece& p : each.pieces) all += p.count;
        for (const Piece& p : grouped.pieces) all_grouped += p.count;
        EXPECT_EQ(all, all_grouped);
    }
}
