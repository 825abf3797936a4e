// Vardel's workbooks read back: right to left, numbers as numbers, each
// formula's stored result the program's figure to the gram, and the cutting
// list's pieces imported again as the same pieces; under locales whose
// decimal sign is a comma.
#include "fixture.h"
#include "plan_table.h"
#include "workbooks.h"
#include "xlsx_read.h"

#include "test_locales.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <functional>
#include <map>

namespace {

using Rows = std::map<long long, std::vector<xlsx_read::Cell>>;

// Collects a sheet into a map keyed by the row's number in the file, so a test can look a row up
// by number and find the last one with rbegin(). The right-to-left and frozen-heading checks run
// on each call, which makes a bare call whose result is dropped a test too. The checks here are
// EXPECTs, so after a failed read the caller goes on with the rows gathered so far, and its at()
// throws on a missing one.
Rows read_sheet(const std::string& bytes, std::size_t sheet, xlsx_read::SheetRead* info = nullptr) {
    Rows rows;
    xlsx_read::Workbook book(bytes);
    EXPECT_TRUE(book.ok()) << book.why();
    const xlsx_read::SheetRead r = book.read(sheet, [&](long long n, std::span<const xlsx_read::Cell> c) {
        // The span is only a view of the reader's cells, so they are copied to outlive the
        // callback.
        rows[n] = std::vector<xlsx_read::Cell>(c.begin(), c.end());
    });
    EXPECT_TRUE(r.ok) << r.why;
    EXPECT_TRUE(r.right_to_left);
    EXPECT_TRUE(r.frozen);
    if (info) *info = r;
    return rows;
}

// An empty string is how workbook_bytes reports failure, with the reason in `why`.
std::string bytes_of(const xlsx::Workbook& book) {
    std::string why;
    std::string bytes = xlsx::workbook_bytes(book, &why);
    EXPECT_FALSE(bytes.empty()) << why;
    return bytes;
}

// The locale belongs to the whole process, so TearDown puts "C" back, or later tests would run
// under the last one set. A locale that cannot be set fails the ASSERT in SetUp, and googletest
// then skips the test's body.
class Workbooks : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { ASSERT_TRUE(testlocale::use(GetParam())) << GetParam(); }
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_P(Workbooks, SteelSummaryTotalsAreTheProgramsTotals) {
    slabcalc::SteelSummary s;
    // The slab counts of the rows add up to 6 while the total is 4, since one slab may use several
    // diameters. A total row that summed the slab column would fail below.
    s.rows = {{8, 2, 12345, 48765}, {10, 3, 50001, 30849}, {12.5, 1, 999, 963}};
    s.slabs = 4;
    // The totals are built from the rows: 633.45 for the length and 805.77 for the mass.
    for (const auto& r : s.rows) {
        s.length_hundredths += r.length_hundredths;
        s.mass_hundredths += r.mass_hundredths;
    }
    const xlsx::Workbook book = workbooks::steel_summary(s);
    const Rows rows = read_sheet(bytes_of(book), 0);
    // first_row() is the heading's row, so the data starts one below it.
    const long long first = book.sheets[0].first_row() + 1;
    for (std::size_t i = 0; i < s.rows.size(); ++i) {
        const auto& row = rows.at(first + static_cast<long long>(i));
        ASSERT_EQ(row.size(), 4u);
        for (const auto& c : row) EXPECT_EQ(c.kind, xlsx_read::Cell::Number) << c.text;
        EXPECT_EQ(row[0].number, s.rows[i].diameter_mm);
        // A figure such as 487.65 is not exact in binary. Rounding it times 100 brings back the
        // whole hundredths, which compare exactly.
        EXPECT_EQ(std::llround(row[3].number * 100), s.rows[i].mass_hundredths);
    }
    const auto& total = rows.at(first + static_cast<long long>(s.rows.size()));
    EXPECT_EQ(total[0].text, "الاجمالى");
    // Three titles take rows 1 to 3, the heading is on row 5 and the three diameters fill rows 6
    // to 8. One more title line in the sheet would move these references.
    EXPECT_EQ(total[2].formula, "SUM(C6:C8)");
    EXPECT_EQ(total[3].formula, "SUM(D6:D8)");
    EXPECT_NEAR(total[2].number, s.length_hundredths / 100.0, 0.0005);
    EXPECT_NEAR(total[3].number, s.mass_hundredths / 100.0, 0.0005);
    // A plain number, compared with the slabs of the program rather than with the column's sum.
    EXPECT_EQ(total[1].number, 4);
}

TEST_P(Workbooks, CuttingListTotalsAndPiecesReadBack) {
    // The sources include nested names with slashes and one that is only an Arabic-Indic digit.
    // That last one must come back as a source text, not as the number 3.
    const std::vector<cutting::Piece> pieces = {{12, 4350, 10, "الدور الأول / ك1 / أ"}, {12, 2175, 7, "ب2"},
                                                {16, 13500, 3, "سقف / عمود"}, {10, 1237, 25, "٣"}};
    const cutting::Settings settings;
    const cutting::Result plan = cutting::plan(pieces, settings);
    ASSERT_EQ(plan.error, "");
    const xlsx::Workbook book = workbooks::cutting_list(plan.plan, pieces, settings);
    // Pieces, totals, patterns and order. No remnants are set, so the fifth sheet is not added.
    ASSERT_EQ(book.sheets.size(), 4u);
    const std::string bytes = bytes_of(book);

    const Rows totals = read_sheet(bytes, workbooks::Totals);
    // The same number serves the order sheet further down, because both sheets carry three titles
    // above their heading.
    const long long first = book.sheets[workbooks::Totals].first_row() + 1;
    double kg = 0;
    for (std::size_t i = 0; i < plan.plan.diameters.size(); ++i) {
        const cutting::DiameterPlan& d = plan.plan.diameters[i];
        const auto& row = totals.at(first + static_cast<long long>(i));
        EXPECT_EQ(row[3].number, d.bars);
        // The mass is the length bought × the unit weight beside it, and the engine's mass.
        EXPECT_EQ(row[6].formula, "E" + std::to_string(first + i) + "*F" + std::to_string(first + i));
        // Half a gram of tolerance means the stored result must be the full figure. One rounded to
        // the two decimals shown could be off by 5 grams.
        EXPECT_NEAR(row[6].number, d.mass_kg, 0.0005);
        // The unit weight must be stored in full as well. Rounded to its three decimals it could
        // be off by 0.0005 kg/m, which over 120 m is already 0.06 kg.
        EXPECT_NEAR(row[4].number * row[5].number, d.mass_kg, 0.0005);
        kg += d.mass_kg;
    }
    const auto& total = totals.at(first + static_cast<long long>(plan.plan.diameters.size()));
    EXPECT_NEAR(total[6].number, kg, 0.0005);

    // Each order line bars × stock length × unit weight; their sum the engine's total.
    const Rows order = read_sheet(bytes, workbooks::Order);
    double lines = 0;
    // Order lines start with a diameter as a number, while the total row starts with a text and so
    // stays out of the sum.
    for (const auto& [n, row] : order)
        if (n >= first && row[0].kind == xlsx_read::Cell::Number) {
            EXPECT_NEAR(row[4].number, row[1].number * row[2].number * row[3].number, 0.0005) << n;
            lines += row[4].number;
        }
    // The total is the last row written, so the map's last entry is taken whatever the number of
    // lines.
    const auto& order_total = order.rbegin()->second;
    EXPECT_NEAR(lines, kg, 0.0005);
    EXPECT_NEAR(order_total[4].number, kg, 0.0005);
    // Tonnes, so half a gram is 0.0000005.
    EXPECT_NEAR(order_total[5].number, kg / 1000, 0.0000005);

    // Nothing more is asked of the patterns here; the call is for the checks inside read_sheet.
    read_sheet(bytes, workbooks::Patterns);
    // The pieces sheet goes through the import itself rather than through plain cells, so its
    // heading and column order are tested along with the values.
    const xlsx_read::WorkbookSchedule again = xlsx_read::read_workbook_schedule(bytes, workbooks::Pieces);
    ASSERT_EQ(again.why, "");
    EXPECT_EQ(again.schedule.bad_count, 0);
    ASSERT_EQ(again.schedule.pieces.size(), pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_EQ(again.schedule.pieces[i].diameter_mm, pieces[i].diameter_mm) << i;
        // Lengths must return to the exact millimetre: 4350 is written as 4.35 and 1237 as 1.237,
        // and both are read back as whole millimetres.
        EXPECT_EQ(again.schedule.pieces[i].length, pieces[i].length) << i;
        EXPECT_EQ(again.schedule.pieces[i].count, pieces[i].count) << i;
        EXPECT_EQ(again.schedule.pieces[i].source, pieces[i].source) << i;
    }
}

TEST_P(Workbooks, OrderLinesForSeveralStockLengths) {
    const std::vector<cutting::Piece> pieces = {{16, 5500, 9, "أ"}, {16, 8500, 5, "ب"}, {12, 2900, 30, "ج"}};
    cutting::Settings settings;
    // Three stock lengths, so a diameter may need more than one order line.
    settings.stocks = {{12000}, {9000}, {6000}};
    const cutting::Result plan = cutting::plan(pieces, settings);
    ASSERT_EQ(plan.error, "");
    const xlsx::Workbook book = workbooks::cutting_list(plan.plan, pieces, settings);
    const Rows order = read_sheet(bytes_of(book), workbooks::Order);
    const long long first = book.sheets[workbooks::Order].first_row() + 1;
    std::size_t lines = 0;
    // Counted straight from bought_by_stock. The sheet falls back to a single line for a diameter
    // where that list is empty, so the row count below also shows that the plan filled it.
    for (const cutting::DiameterPlan& d : plan.plan.diameters) lines += d.bought_by_stock.size();
    EXPECT_EQ(order.size(), std::size_t(first) - 1 + lines);  // titles, heading, the lines, the total
    double kg = 0, bars = 0;
    for (const auto& [n, row] : order)
        if (n >= first && row[0].kind == xlsx_read::Cell::Number) {
            kg += row[4].number;
            bars += row[1].number;
        }
    double want = 0;
    long long want_bars = 0;
    for (const cutting::DiameterPlan& d : plan.plan.diameters) {
        want += d.mass_kg;
        want_bars += d.bars;
    }
    EXPECT_NEAR(kg, want, 0.0005);
    // Bar counts are whole numbers that a double holds exactly, so no tolerance is needed.
    EXPECT_EQ(bars, want_bars);
}

// Two stock lengths and a remnant, each piece with one place to go: the
// order sheet has a line per stock length, the patterns say the bar each is
// cut from, and a last sheet lists the remnant used, under the plan file's headings.
TEST_P(Workbooks, StockLengthsAndRemnantsUsed) {
    // Each cut leaves 0.1 m: 11.90 from the 12 m bar, 5.90 from the 6 m bar and 4.00 from the 4.10
    // remnant. The 11.90 piece fits only the 12 m stock.
    const std::vector<cutting::Piece> pieces = {{16, 11900, 1, "أ"}, {16, 5900, 1, "ب"}, {16, 4000, 1, "ج"}};
    cutting::Settings settings;
    settings.stocks = {{12000}, {6000}};
    settings.remnants = {{16, 4100, 1}};
    const cutting::Result plan = cutting::plan(pieces, settings);
    ASSERT_EQ(plan.error, "");
    const xlsx::Workbook book = workbooks::cutting_list(plan.plan, pieces, settings);
    // The remnants sheet is added only when the plan cuts one, which makes five here.
    ASSERT_EQ(book.sheets.size(), 5u);
    const std::string bytes = bytes_of(book);
    // The plan file's rows are the reference for the headings; its first row is the heading of the
    // totals.
    const std::vector<csv::Row> texts = plan_table::rows(plan.plan, settings);
    // Texts of the sheet's heading row, in column order, ready to be looked up among the rows of
    // the plan file.
    auto heading_of = [&](std::size_t sheet) {
        std::vector<std::string> h;
        const Rows rows = read_sheet(bytes, sheet);
        for (const xlsx_read::Cell& c : rows.at(book.sheets[sheet].first_row())) h.push_back(c.text);
        return h;
    };
    // Every row below the heading as texts. A numeric cell gets a "#" in front, so the number 12
    // ("#12") cannot pass for a text that reads "12".
    auto body_of = [&](std::size_t sheet) {
        std::vector<std::vector<std::string>> out;
        const Rows rows = read_sheet(bytes, sheet);
        for (const auto& [n, row] : rows)
            if (n > book.sheets[sheet].first_row()) {
                std::vector<std::string> cells;
                for (const xlsx_read::Cell& c : row) cells.push_back(c.kind == xlsx_read::Cell::Number ? "#" + c.text : c.text);
                out.push_back(cells);
            }
        return out;
    };
    const struct {
        std::size_t sheet;
        std::vector<std::vector<std::string>> rows;
    } cases[] = {
        // (the masses are formulas, their sum the engine's: above)
        {workbooks::Order, {{"#16", "#1", "#12"}, {"#16", "#1", "#6"}, {"الاجمالى", "#2", ""}}},
        {workbooks::Patterns, {{"#16", "#12", "#1", "1 × 11.90", "#0.1"}, {"#16", "#6", "#1", "1 × 5.90", "#0.1"},
                               {"#16", "باقٍ 4.10", "#1", "1 × 4.00", "#0.1"}}},
        {workbooks::RemnantsUsed, {{"#16", "#4.1", "#1"}}},
    };
    // The totals sheet names its columns as the plan file's totals do, but
    // for the two its masses are reckoned from.
    for (const std::string& h : heading_of(workbooks::Totals))
        if (h != "طول الأسياخ للشراء ( م )" && h != "وزن المتر ( كجم )")
            EXPECT_NE(std::find(texts.front().begin(), texts.front().end(), h), texts.front().end()) << h;
    // The whole heading row must match one row of the plan file, so a column renamed, moved or
    // added on one side alone fails.
    for (const auto& c : cases) {
        // The sheet's heading is a heading row of the plan file.
        EXPECT_NE(std::find(texts.begin(), texts.end(), heading_of(c.sheet)), texts.end()) << c.sheet;
        std::vector<std::vector<std::string>> body = body_of(c.sheet);
        // Rows are cut or padded to the width of the expected ones. The order sheet has six
        // columns and three are compared, which leaves out the unit weight and the two masses.
        for (auto& row : body) row.resize(c.rows.front().size());
        EXPECT_EQ(body, c.rows) << c.sheet;
    }
}

// The cutting list written row by row, its pieces handed over one at a
// time (vardel-cut's million-row schedules), reads back cell for cell as
// the workbook built whole, and as the cells it was given.
TEST_P(Workbooks, CuttingListStreamedReadsBackAsTheWholeOne) {
    // One schedule with its stock lengths and remnants; an empty piece list asks the loop below to
    // make one up.
    struct Case {
        const char* name;
        std::vector<cutting::Piece> pieces;
        std::vector<cutting::Stock> stocks;
        std::vector<cutting::Remnant> remnants;
    };
    // The awkward inputs are a source that begins with an equals sign, an empty source, and a
    // 13.50 m piece longer than either stock length, which has to be split.
    const std::vector<Case> cases = {
        {"one stock", {{12, 4350, 10, "الدور الأول / ك1 / أ"}, {12, 2175, 7, "=ب2"}, {10, 1237, 25, "٣"}}, {{12000}}, {}},
        {"stocks, remnant, split", {{16, 5500, 9, "أ"}, {16, 13500, 3, "سقف / عمود"}, {12, 2900, 30, ""}},
         {{12000}, {9000}}, {{16, 4100, 1}}},
        {"many patterns", {}, {{12000}}, {}},
    };
    // Taken by copy, because the case without pieces is filled in here.
    for (Case c : cases) {
        // The 300 pieces go round diameters 8, 10 and 12 with counts 1 to 4. Their lengths run
        // from 300 to 11363 mm, so each is different and fits the 12 m stock without a split.
        if (c.pieces.empty())
            for (int i = 0; i < 300; ++i) c.pieces.push_back({8 + 2 * (i % 3), 300 + 37 * i, 1 + i % 4, "B" + std::to_string(i)});
        cutting::Settings settings;
        settings.stocks = c.stocks;
        settings.stock = c.stocks.front().length;
        settings.remnants = c.remnants;
        const cutting::Result plan = cutting::plan(c.pieces, settings);
        ASSERT_EQ(plan.error, "") << c.name;
        const xlsx::Workbook whole = workbooks::cutting_list(plan.plan, c.pieces, settings);
        // Counts complete passes over the pieces, not single pieces.
        int handed = 0;
        // The streamed workbook keeps callbacks that refer to the plan, the pieces and the
        // counter. All of them must stay alive until its bytes are made.
        const xlsx::Workbook streamed = workbooks::cutting_list_streamed(
            plan.plan,
            [&](const std::function<void(const cutting::Piece&)>& put) {
                for (const cutting::Piece& p : c.pieces) put(p);
                ++handed;
            },
            settings);
        ASSERT_EQ(streamed.sheets.size(), whole.sheets.size()) << c.name;
        EXPECT_EQ(streamed.shown, whole.shown) << c.name;
        const std::string whole_bytes = bytes_of(whole), streamed_bytes = bytes_of(streamed);
        // Asked after the bytes are made, since the pieces are pulled in while the file is
        // written. Building the workbook alone hands over none.
        EXPECT_EQ(handed, 1) << c.name << ": the pieces are read once";
        for (std::size_t i = 0; i < whole.sheets.size(); ++i) {
            const xlsx::Sheet& model = whole.sheets[i];
            // The workbook built whole holds its rows in `rows`, which lets it serve as the model
            // for the cell checks below.
            ASSERT_FALSE(model.more_rows) << c.name;
            const Rows a = read_sheet(whole_bytes, i), b = read_sheet(streamed_bytes, i);
            // Row by row from the heading on (the date line above may turn a minute).
            const long long heading = model.first_row();
            for (const auto& [n, row] : a) {
                // Title rows are skipped, because the two workbooks may carry different times.
                if (n < heading) continue;
                // An ASSERT, because at() below would throw on a missing row, and unequal sizes
                // would make the indexing run past the end.
                ASSERT_TRUE(b.count(n)) << c.name << " sheet " << i << " row " << n;
                const auto& other = b.at(n);
                ASSERT_EQ(other.size(), row.size()) << c.name << " sheet " << i << " row " << n;
                for (std::size_t k = 0; k < row.size(); ++k) {
                    EXPECT_EQ(other[k].kind, row[k].kind) << c.name << " " << i << ":" << n << ":" << k;
                    EXPECT_EQ(other[k].text, row[k].text) << c.name << " " << i << ":" << n << ":" << k;
                    EXPECT_EQ(other[k].formula, row[k].formula) << c.name << " " << i << ":" << n << ":" << k;
                }
            }
            // The loop walks only the rows of the whole workbook. Comparing the last row numbers
            // catches extra rows at the end of the streamed one.
            EXPECT_EQ(b.rbegin()->first, a.rbegin()->first) << c.name << " sheet " << i;
            // Every cell the sheet was given is in the file, none dropped:
            // the titles but the date, the heading, the rows.
            for (std::size_t t = 0; t + 1 < model.titles.size(); ++t)
                EXPECT_EQ(a.at(static_cast<long long>(t) + 1).at(0).text, model.titles[t]) << c.name << " sheet " << i;
            ASSERT_EQ(a.at(heading).size(), model.heading.size()) << c.name << " sheet " << i;
            for (std::size_t k = 0; k < model.heading.size(); ++k) EXPECT_EQ(a.at(heading)[k].text, model.heading[k]);
            // The last row must be the heading plus the number of rows, so none is lost or added.
            ASSERT_EQ(a.rbegin()->first, heading + static_cast<long long>(model.rows.size())) << c.name << " sheet " << i;
            for (std::size_t r = 0; r < model.rows.size(); ++r) {
                const auto& row = a.at(heading + 1 + static_cast<long long>(r));
                for (std::size_t k = 0; k < model.rows[r].size(); ++k) {
                    const xlsx::Cell& cell = model.rows[r][k];
                    // Stands in for a cell past the end of the row read, so a row that comes back
                    // shorter than the model passes only where the model's cell is empty or has
                    // nothing to show.
                    const xlsx_read::Cell none;
                    const xlsx_read::Cell& got = k < row.size() ? row[k] : none;
                    // Empty cells are compared by kind and texts by content. Numbers and formula
                    // results share the last branch.
                    if (cell.kind == xlsx::Cell::Empty) EXPECT_EQ(got.kind, xlsx_read::Cell::Empty);
                    else if (cell.kind == xlsx::Cell::Text) EXPECT_EQ(got.text, cell.text) << c.name << " " << i << ":" << r;
                    else EXPECT_NEAR(got.number, cell.number, 1e-9) << c.name << " " << i << ":" << r << ":" << k;
                }
            }
        }
    }
}

TEST_P(Workbooks, SlabRecordsKeepTheirTexts) {
    slabfile::ExportTable table;
    // Covers a decimal with a trailing zero, Arabic-Indic digits with their own decimal sign, a
    // text that looks like a formula, and an empty box between two filled ones.
    table.rows = {{"الطول", "العرض", "ملاحظة"}, {"4.50", "١٫٥", "=HYPERLINK(\"x\")"}, {"12", "", "ب"}};
    const xlsx::Workbook book = workbooks::slab_records(table);
    const Rows rows = read_sheet(bytes_of(book), 0);
    // Here `first` is the heading's row itself, not the row below it as in the tests above.
    const long long first = book.sheets[0].first_row();
    EXPECT_EQ(rows.at(first)[2].text, "ملاحظة");
    const auto& one = rows.at(first + 1);
    EXPECT_EQ(one[0].kind, xlsx_read::Cell::Number);
    EXPECT_EQ(one[0].number, 4.5);
    EXPECT_EQ(one[1].number, 1.5);
    // A formula typed into a box stays a text: a string cell never runs.
    EXPECT_EQ(one[2].kind, xlsx_read::Cell::Text);
    // An empty formula shows that the text was not turned into one on the way.
    EXPECT_EQ(one[2].formula, "");
    // The empty box keeps its place, so the note after it stays in the third column.
    EXPECT_EQ(rows.at(first + 2)[1].kind, xlsx_read::Cell::Empty);
}

// The takeoff: each floor's total the sum of its marks' masses, each mass
// bars × length × unit weight, the summary's totals the program's.
TEST_P(Workbooks, TakeoffTotalsAreTheProgramsTotals) {
    const takeoff::Project p = takeoff::testing::building();
    const xlsx::Workbook book = workbooks::takeoff(p);
    // One sheet for each floor and the summary in front of them, so floor `f` is sheet `f + 1`.
    ASSERT_EQ(book.sheets.size(), p.floors.size() + 1);
    const std::string bytes = bytes_of(book);
    const long long first = book.sheets[0].first_row() + 1;
    const takeoff::Summary sum = takeoff::summary(p);
    for (std::size_t f = 0; f < p.floors.size(); ++f) {
        const Rows rows = read_sheet(bytes, f + 1);
        double kg = 0;
        // A reference into the map, so the loop can recognise the total row by its address and
        // leave it out of the sum.
        const auto& last = rows.rbegin()->second;
        for (const auto& [n, row] : rows) {
            // A mark that could not be evaluated has empty cells for bars, length, unit weight and
            // mass. It adds nothing to the total and is passed over.
            if (n < first || &row == &last || row.size() <= 15 || row[15].kind != xlsx_read::Cell::Number) continue;
            EXPECT_NEAR(row[15].number, row[12].number * row[13].number * row[14].number, 0.0005) << n;
            kg += row[15].number;
        }
        EXPECT_NEAR(last[15].number, kg, 0.0005);
        // The floor's total is held against two figures: the sum of the masses read back, and the
        // one the summary reckons for that floor.
        EXPECT_NEAR(last[15].number, sum.floor_kg[f], 0.0005) << p.floors[f].name;
    }
    const Rows summary = read_sheet(bytes, 0);
    const auto& total = summary.rbegin()->second;
    // The label, one column for each diameter, and the grand total.
    ASSERT_EQ(total.size(), sum.diameters.size() + 2);
    for (std::size_t d = 0; d < sum.diameters.size(); ++d) EXPECT_NEAR(total[d + 1].number, sum.diameter_kg[d], 0.0005);
    EXPECT_NEAR(total.back().number, sum.total_kg, 0.0005);
    // rfind from position 0 gives 0 only when the formula starts with "SUM(".
    EXPECT_EQ(total.back().formula.rfind("SUM(", 0), 0u);
}

// Every TEST_P above runs once under each of these. Both locales must be installed, since a
// missing one fails the test rather than skipping it.
INSTANTIATE_TEST_SUITE_P(CommaLocales, Workbooks, ::testing::Values("de_DE.UTF-8", "ar_EG.UTF-8"));

// A plain TEST outside the fixture, so no locale is set for it.
TEST(TypedCell, DecimalsAsTyped) {
    // Each case is the text typed, then the kind, value and decimals expected. "2.50" keeps its
    // two decimals though its value is 2.5, and "12mm" is a text as a whole, not 12 with something
    // after it. Cells that are not numbers keep zero for both figures.
    const std::tuple<const char*, xlsx::Cell::Kind, double, int> cases[] = {
        {"2.50", xlsx::Cell::Number, 2.5, 2}, {"12", xlsx::Cell::Number, 12, 0}, {"١٫٢٥", xlsx::Cell::Number, 1.25, 2},
        {"-0.125", xlsx::Cell::Number, -0.125, 3}, {"12mm", xlsx::Cell::Text, 0, 0}, {"", xlsx::Cell::Empty, 0, 0},
        {"=1+2", xlsx::Cell::Text, 0, 0}};
    for (const auto& [text, kind, value, decimals] : cases) {
        const xlsx::Cell c = workbooks::typed_cell(text);
        EXPECT_EQ(c.kind, kind) << text;
        EXPECT_EQ(c.number, value) << text;
        EXPECT_EQ(c.decimals, decimals) << text;
    }
}

}  // namespace
