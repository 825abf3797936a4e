// Workbooks written by the program read back whole under locales whose
// decimal sign is a comma, and the schedule import's good and bad workbooks.
#include "libreoffice_two_sheets.h"
#include "xlsx.h"
#include "xlsx_read.h"
#include "zip_maker.h"

#include "test_locales.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

namespace {

using xlsx::Cell;

// One sheet's outcome with its rows keyed by the sheet's own row number, counted from 1. Rows
// without content are not handed over by the reader, so they are absent here and at() on them
// throws.
struct SheetCells {
    xlsx_read::SheetRead read;
    std::map<long long, std::vector<xlsx_read::Cell>> rows;
};

// Reads one sheet into a map. EXPECT lets a book that did not open go on to read(), which then
// returns ok = false with the book's reason, so the caller's own check on `read` reports it too.
SheetCells cells_of(const std::string& bytes, std::size_t sheet = 0) {
    SheetCells out;
    xlsx_read::Workbook book(bytes);
    EXPECT_TRUE(book.ok()) << book.why();
    out.read = book.read(sheet, [&](long long r, std::span<const xlsx_read::Cell> c) {
        // The span views a buffer the reader clears for the next row, so the cells are copied
        // before the callback returns.
        out.rows[r] = std::vector<xlsx_read::Cell>(c.begin(), c.end());
    });
    return out;
}

// A steel table as the reports have it: diameter, count, length, unit
// weight and mass; the mass a product, the totals sums.
xlsx::Workbook steel_book() {
    // Three titles, a blank row and the heading fill sheet rows 1 to 5, so the first row of steel
    // is sheet row 6 and its mass formula is B6*C6*D6.
    xlsx::Sheet s{.name = "كميات الحديد", .titles = {"برنامج", "كميات الحديد حسب القطر", "التاريخ"},
                  .heading = {"القطر", "العدد", "الطول (م)", "وزن المتر (كجم)", "الوزن (كجم)"}};
    const double rows[][4] = {{10, 12, 4.35, 0.617}, {12, 7, 11.8, 0.888}, {16, 3, 2.05, 1.578}};
    double total = 0;
    for (const auto& r : rows) {
        // The stored result is rounded to three decimals, as it is shown: 12 × 4.35 × 0.617 =
        // 32.2074 is kept as 32.207. The total adds these rounded masses, so it agrees with a sum
        // over the stored cells.
        const double mass = std::round(r[1] * r[2] * r[3] * 1000) / 1000;
        total += mass;
        // The index the row will have once pushed, taken first because its formula refers to cells
        // of that same row.
        const std::size_t n = s.rows.size();
        s.rows.push_back({Cell::of_number(r[0]), Cell::of_number(r[1]), Cell::of_number(r[2], 2), Cell::of_number(r[3], 3),
                          Cell::of_formula(s.ref(n, 1) + "*" + s.ref(n, 2) + "*" + s.ref(n, 3), mass, 3, false)});
    }
    // Built before the total row is pushed. Afterwards the range would take in the total's own
    // cell and the formula would refer to itself.
    const std::string sum = s.sum_above(4);
    s.rows.push_back({Cell::of_text("المجموع", true), {}, {}, {}, Cell::of_formula(sum, total, 3)});
    return {{s}};
}

// Runs a test once under each named locale. The locale belongs to the whole process, so TearDown
// puts "C" back even when SetUp fails; a failed ASSERT in SetUp skips the test's body.
class Locales : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { ASSERT_TRUE(testlocale::use(GetParam())) << GetParam(); }
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

// Writes the steel table and reads it back under the same locale, then compares cell by cell with
// the rows it was made from. A decimal comma slipping in on either side would turn a number into
// text or change its value.
TEST_P(Locales, WrittenBookReadsBackAsWritten) {
    const xlsx::Workbook book = steel_book();
    std::string why;
    const std::string bytes = xlsx::workbook_bytes(book, &why);
    ASSERT_FALSE(bytes.empty()) << why;
    xlsx_read::Workbook wb(bytes);
    ASSERT_TRUE(wb.ok()) << wb.why();
    ASSERT_EQ(wb.sheets().size(), 1u);
    EXPECT_EQ(wb.sheets()[0].name, "كميات الحديد");
    const SheetCells got = cells_of(bytes);
    ASSERT_TRUE(got.read.ok) << got.read.why;
    EXPECT_TRUE(got.read.right_to_left);
    EXPECT_TRUE(got.read.frozen);
    const xlsx::Sheet& s = book.sheets[0];
    // first_row() counts from 0 and the reader's rows from 1, so the same number names the row
    // above the first data row: 5 is the heading here, and the data begin at 6.
    ASSERT_EQ(got.rows.at(s.first_row())[0].text, "القطر");
    double sum = 0;
    for (std::size_t r = 0; r < s.rows.size(); ++r) {
        const auto& row = got.rows.at(s.first_row() + 1 + static_cast<long long>(r));
        for (std::size_t c = 0; c < s.rows[r].size(); ++c) {
            const Cell& want = s.rows[r][c];
            SCOPED_TRACE("row " + std::to_string(r) + " column " + std::to_string(c));
            // The total row has blanks between its label and its sum. What the file stores for
            // them is not part of this check.
            if (want.kind == Cell::Empty) continue;
            // Stops before row[c], since the reader cuts empty cells off a row's end and the row
            // may be shorter than the one written.
            ASSERT_LT(c, row.size());
            const xlsx_read::Cell& cell = row[c];
            if (want.kind == Cell::Text) {
                EXPECT_EQ(cell.kind, xlsx_read::Cell::Text);
                EXPECT_EQ(cell.text, want.text);
                continue;
            }
            // Numbers stay numbers: "4,35" would read back as a text.
            ASSERT_EQ(cell.kind, xlsx_read::Cell::Number) << cell.text;
            // Sixteen significant digits are written: the same double within an ulp or so.
            EXPECT_DOUBLE_EQ(cell.number, want.number);
            if (want.kind == Cell::Formula) EXPECT_EQ(cell.formula, want.text);
        }
        // The last row is the total and has no factors to multiply, so it is held against the sum
        // of the masses read so far. The tolerance of 0.0005 is half of the last decimal kept.
        if (r + 1 < s.rows.size()) {
            // Each product's stored result is the count × length × unit weight, to the gram.
            EXPECT_NEAR(row[4].number, row[1].number * row[2].number * row[3].number, 0.0005);
            sum += row[4].number;
        } else {
            EXPECT_NEAR(row[4].number, sum, 0.0005);
        }
    }
}

// The parameters are locale names given to testlocale::use(); one it cannot set fails the test in
// SetUp rather than passing it under "C".
INSTANTIATE_TEST_SUITE_P(CommaLocales, Locales, ::testing::Values("de_DE.UTF-8", "ar_EG.UTF-8"));

// These helpers build sheet XML by joining strings and escape nothing, so the cell texts given to
// them must already be valid XML.
std::string row(int r, const std::string& cells) { return "<row r=\"" + std::to_string(r) + "\">" + cells + "</row>"; }
// A shared-string cell: its value is an index into `strings` below, not the text itself. s("D2",
// 5) therefore reads back as "ب1".
std::string s(const char* ref, int i) { return std::string("<c r=\"") + ref + "\" t=\"s\"><v>" + std::to_string(i) + "</v></c>"; }
// The value is passed as text so that a case can fix its exact digits, such as 4.3499999999999996.
std::string n(const char* ref, const char* v) { return std::string("<c r=\"") + ref + "\"><v>" + v + "</v></c>"; }
std::string inl(const char* ref, const char* t) {
    return std::string("<c r=\"") + ref + "\" t=\"inlineStr\"><is><t>" + t + "</t></is></c>";
}

// Heading strings 0..3, then "عشرة" (4) and "ب1" (5).
const std::string strings = "<si><t>القطر</t></si><si><t>الطول</t></si><si><t>العدد</t></si><si><r><t>العلا</t></r><r><t>مة</t></r></si>"
                            "<si><t>عشرة</t></si><si><t>ب1</t></si>";
// Cells A1 to D1 point at strings 0 to 3. The fourth is stored as two runs, so the mark column is
// recognised only if the reader joins them.
const std::string heading = row(1, s("A1", 0) + s("B1", 1) + s("C1", 2) + s("D1", 3));

// One workbook and what reading its first sheet must give: either a reason containing `why`, or
// the pieces and the numbers of the rows refused. The cases fill the members by position, so their
// order matters.
struct Case {
    const char* name;
    std::string bytes;
    xlsx_read::Limits limits;
    const char* why;  // part of the reason, or "" when it reads
    std::vector<cutting::Piece> pieces;
    std::vector<long long> bad_rows;
};

std::vector<Case> cases() {
    // 4.3499999999999996 is the same double as 4.35. The reader must give it back as "4.35" for
    // the length to come out as 4350.
    const std::string good = "<sheetData>" + heading + row(2, n("A2", "12") + n("B2", "4.3499999999999996") + n("C2", "10") + s("D2", 5)) +
                             "</sheetData>";
    std::string damaged = ziptest::workbook(good, strings);
    // Cutting the file in half loses the zip directory at its end but keeps the signature at its
    // start, so the answer must be "damaged" and not "no workbook".
    damaged.resize(damaged.size() / 2);
    std::string flipped = ziptest::workbook(good, strings);
    // Spoils sixty bytes within the parts. The signature before them and the directory behind them
    // stay whole, so the archive still opens and the damage shows while a part is read.
    for (std::size_t i = 200; i < 260 && i < flipped.size(); ++i) flipped[i] = static_cast<char>(flipped[i] ^ 0x5A);
    xlsx_read::Limits small;
    // One MiB for an expanded part, against the 40 MiB of spaces in `bomb`. These deflate to a
    // small file, so the limit on the file's size does not catch them.
    small.part_bytes = 1u << 20;
    xlsx_read::Limits tiny_file;
    tiny_file.file_bytes = 100;
    const std::string bomb = "<sheetData>" + std::string(40u << 20, ' ') + "</sheetData>";
    // Lengths are written in metres and expected in millimetres: 2.5 becomes 2500. A piece without
    // a mark takes its row number as its source, which is why several cases on row 3 expect "3".
    return {
        {"shared strings and numbers", ziptest::workbook(good, strings), {}, "", {{12, 4350, 10, "ب1"}}, {}},
        {"inline strings, a formula's stored result",
         ziptest::workbook("<sheetData>" + row(1, inl("A1", "diameter") + inl("B1", "length") + inl("C1", "count")) +
                           row(3, n("A3", "16") + "<c r=\"B3\"><f>2*1.5</f><v>3</v></c>" + "<c r=\"C3\"><f>B3*2</f><v>6</v></c>") +
                           "</sheetData>"),
         {}, "", {{16, 3000, 6, "3"}}, {}},
        {"text in the count column",
         ziptest::workbook("<sheetData>" + heading + row(2, n("A2", "12") + n("B2", "4") + s("C2", 4)) +
                           row(3, n("A3", "10") + n("B3", "2.5") + n("C3", "4")) + "</sheetData>", strings),
         {}, "", {{10, 2500, 4, "3"}}, {2}},
        {"merged heading read as its first cell",
         ziptest::workbook("<sheetData>" + row(1, inl("A1", "جدول تسليح الدور الأول") + "<c r=\"B1\"/><c r=\"C1\"/>") + 
                           row(2, s("A2", 0) + s("B2", 1) + "<c r=\"C2\"/>" + s("D2", 2)) +
                           row(3, n("A3", "8") + n("B3", "1.2") + n("D3", "30")) +
                           "</sheetData><mergeCells count=\"2\"><mergeCell ref=\"A1:D1\"/><mergeCell ref=\"B2:C2\"/></mergeCells>",
                           strings),
         {}, "", {{8, 1200, 30, "3"}}, {}},
        {"not a workbook", "القطر,الطول,العدد\n12,4.35,10\n", {}, "ليس مصنف", {}, {}},
        {"a zip that is no workbook", ziptest::zip({{"a.txt", "hello"}}), {}, "ليس مصنف", {}, {}},
        {"cut short", damaged, {}, "تالف", {}, {}},
        {"damaged inside", flipped, {}, "تالف", {}, {}},
        {"no sheet", ziptest::workbook("<sheetData/>", "", ""), {}, "لا توجد فى المصنف ورقة", {}, {}},
        {"a sheet that is not XML", ziptest::workbook("<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></row>"), {}, "تالف", {}, {}},
        {"a shared string that is not there",
         ziptest::workbook("<sheetData>" + row(1, s("A1", 99)) + "</sheetData>", strings), {}, "تالف", {}, {}},
        {"too large", ziptest::workbook(good, strings), tiny_file, "أكبر من", {}, {}},
        {"a zip bomb", ziptest::workbook(bomb), small, "يتمدد", {}, {}},
    };
}

// Runs the whole table through the import, with the case's name in the trace since the failures
// share the same lines.
TEST(WorkbookSchedule, GoodAndBadWorkbooks) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const xlsx_read::WorkbookSchedule got = xlsx_read::read_workbook_schedule(c.bytes, 0, c.limits);
        // A case with a reason must also leave no piece behind: a workbook that failed part-way
        // gives nothing, rather than the rows read before the failure.
        if (*c.why) {
            EXPECT_NE(got.why.find(c.why), std::string::npos) << got.why;
            EXPECT_TRUE(got.schedule.pieces.empty());
            continue;
        }
        ASSERT_EQ(got.why, "");
        // Ends the test when the counts differ, as the loop below indexes both lists with one
        // index.
        ASSERT_EQ(got.schedule.pieces.size(), c.pieces.size());
        for (std::size_t i = 0; i < c.pieces.size(); ++i) {
            EXPECT_EQ(got.schedule.pieces[i].diameter_mm, c.pieces[i].diameter_mm);
            EXPECT_EQ(got.schedule.pieces[i].length, c.pieces[i].length);
            EXPECT_EQ(got.schedule.pieces[i].count, c.pieces[i].count);
            EXPECT_EQ(got.schedule.pieces[i].source, c.pieces[i].source);
        }
        std::vector<long long> bad;
        for (const cutting::BadRow& b : got.schedule.bad) bad.push_back(b.row);
        EXPECT_EQ(bad, c.bad_rows);
    }
}

// Asks for sheet 3 of a book with one readable sheet. The names must still come back beside the
// reason, so that a caller can offer the choice again.
TEST(WorkbookSchedule, ChosenSheet) {
    // rId9 has no entry among the relations ziptest::workbook() writes, which are rId1 and rId2,
    // so the second sheet leads to no part.
    const std::string sheets = "<sheet name=\"الأول\" sheetId=\"1\" r:id=\"rId1\"/><sheet name=\"بلا ملف\" sheetId=\"2\" r:id=\"rId9\"/>";
    const std::string bytes = ziptest::workbook("<sheetData>" + heading + "</sheetData>", strings, sheets);
    const xlsx_read::WorkbookSchedule got = xlsx_read::read_workbook_schedule(bytes, 3);
    // A sheet whose part is not named is left out of the list.
    EXPECT_EQ(got.sheets, std::vector<std::string>{"الأول"});
    EXPECT_FALSE(got.why.empty());
}

// A workbook LibreOffice Calc 7.4 wrote, not one we made: converted from the
// flat document beside it by
//   soffice --headless --convert-to xlsx libreoffice_two_sheets.fods
// A sheet of notes, then the schedule: a title merged over the columns, the
// Arabic heading, marks stored as runs of two fonts, a length as a formula,
// a row whose diameter and length are Arabic-Indic digits kept as text, a
// length with a decimal comma, a row without a mark.
TEST(LibreOfficeWorkbook, SheetsAndCellsAsStored) {
    const std::string bytes(fixtures::libreoffice_two_sheets);
    xlsx_read::Workbook book(bytes);
    ASSERT_TRUE(book.ok()) << book.why();
    ASSERT_EQ(book.sheets().size(), 2u);
    EXPECT_EQ(book.sheets()[0].name, "ملاحظات");
    EXPECT_EQ(book.sheets()[1].name, "جدول القطع");
    const SheetCells got = cells_of(bytes, 1);
    ASSERT_TRUE(got.read.ok) << got.read.why;
    EXPECT_TRUE(got.read.right_to_left);
    // Counts the rows that hold some content, not the highest row number; here rows 1 to 7 all
    // have some.
    EXPECT_EQ(got.read.rows, 7);
    using K = xlsx_read::Cell::Kind;
    // One expected cell: the row counted from 1 as in the sheet, the column from 0, so {3, 1} is
    // B3. A number is compared through its text, and a formula is given without "=".
    struct Want {
        long long row;
        std::size_t column;
        K kind;
        const char* text;
        const char* formula;
    };
    const Want cells[] = {
        {1, 0, K::Text, "جدول تسليح الدور الأول", ""},
        {1, 2, K::Empty, "", ""},  // covered by the merge
        {2, 3, K::Text, "العلامة", ""},
        {3, 1, K::Number, "5.25", ""},
        {3, 3, K::Text, "ب1", ""},  // two runs, one text
        {4, 1, K::Number, "10.5", "B3*2"},
        {5, 0, K::Text, "١٠", ""},
        {5, 1, K::Text, "٣٫٥", ""},
        {6, 1, K::Text, "2,5", ""},
    };
    for (const Want& w : cells) {
        SCOPED_TRACE("row " + std::to_string(w.row) + " column " + std::to_string(w.column));
        ASSERT_TRUE(got.rows.count(w.row));
        const auto& row = got.rows.at(w.row);
        // Empty cells at a row's end are not handed on.
        const xlsx_read::Cell cell = w.column < row.size() ? row[w.column] : xlsx_read::Cell{};
        EXPECT_EQ(cell.kind, w.kind);
        EXPECT_EQ(cell.text, w.text);
        EXPECT_EQ(cell.formula, w.formula);
    }
}

TEST(LibreOfficeWorkbook, TheChosenSheetAsASchedule) {
    const std::string bytes(fixtures::libreoffice_two_sheets);
    const xlsx_read::WorkbookSchedule got = xlsx_read::read_workbook_schedule(bytes, 1);
    ASSERT_EQ(got.why, "");
    EXPECT_EQ(got.sheets, (std::vector<std::string>{"ملاحظات", "جدول القطع"}));
    EXPECT_TRUE(got.schedule.heading);
    // Sheet rows 3, 4, 5 and 7: 5.25 m gives 5250, the formula's stored 10.5 gives 10500, and
    // "٣٫٥" in Arabic-Indic digits gives 3500. The last has no mark and is named by its row, "7".
    const std::vector<cutting::Piece> want = {
        {16, 5250, 36, "ب1"}, {12, 10500, 10, "ب2"}, {10, 3500, 8, "ب3"}, {8, 1200, 30, "7"}};
    ASSERT_EQ(got.schedule.pieces.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(want[i].source);
        EXPECT_EQ(got.schedule.pieces[i].diameter_mm, want[i].diameter_mm);
        EXPECT_EQ(got.schedule.pieces[i].length, want[i].length);
        EXPECT_EQ(got.schedule.pieces[i].count, want[i].count);
        EXPECT_EQ(got.schedule.pieces[i].source, want[i].source);
    }
    // The count and the list are separate members, so both are checked, and the size is asserted
    // before bad[0] is used. Row 6 is refused because a decimal comma is not accepted in a length.
    ASSERT_EQ(got.schedule.bad_count, 1);
    ASSERT_EQ(got.schedule.bad.size(), 1u);
    EXPECT_EQ(got.schedule.bad[0].row, 6);
    EXPECT_EQ(got.schedule.bad[0].why, "طول القطع ليس رقمًا: «2,5». الفاصلة العشرية هي النقطة.");

    // The notes sheet holds no piece: nothing is made of its title and figure.
    const xlsx_read::WorkbookSchedule notes = xlsx_read::read_workbook_schedule(bytes, 0);
    // An empty reason here means that the workbook and the sheet read well. Rows that make no
    // piece are reported in the schedule instead.
    ASSERT_EQ(notes.why, "");
    EXPECT_TRUE(notes.schedule.pieces.empty());
    EXPECT_EQ(notes.schedule.bad_count, 1);
}

}  // namespace
