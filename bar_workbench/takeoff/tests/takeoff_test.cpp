// Marks, totals and the summary of a takeoff.
#include "takeoff.h"

#include "bar_unit_weight.h"
#include "fixture.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace takeoff;
using takeoff::testing::building;
using takeoff::testing::mark;

TEST(Takeoff, MarksComeToTheirLengthsCountsAndMasses) {
    // The wanted values: length_mm is the cutting length after rounding, and bars is the mark's
    // bars in each member times the number of members.
    struct Case {
        Mark m;
        long long members;
        long long length_mm;
        long long bars;
    };
    // Lengths worked out from a shape, or given under a code, come up to the next step of the
    // default rounding: 2536 to 2550, 2990 to 3000, 2345 to 2350. A length typed without a code
    // stays at 3210. The first row's bars are 4 members × 12 = 48.
    const Case cases[] = {
        {mark("1", "16", "21", {"300", "2000", "300"}, "12"), 4, 2550, 48},  // 2600 - 32 - 32 = 2536
        {mark("1", "T12", "0", {"2000"}, "10"), 2, 2000, 20},
        {mark("1", "\xD9\xA1\xD9\xA2", "00", {"\xD9\xA2\xD9\xA0\xD9\xA0\xD9\xA0"}, "1"), 1, 2000, 1},  // ١٢ and ٢٠٠٠
        {mark("1", "16", "", {}, "2", "3210"), 3, 3210, 6},   // a form's length, never rounded
        {mark("1", "16", "", {"2990"}, "1"), 1, 3000, 1},     // no code, a length A: straight
        {mark("1", "16", "99", {}, "1", "2345"), 1, 2350, 1},
        {mark("1", "16", "01", {}, "1", "12000"), 1, 12000, 1},
    };
    const Settings s;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m.diameter + " " + c.m.shape);
        Member member;
        member.count = c.members;
        const MarkValue v = evaluate(c.m, member, s);
        ASSERT_TRUE(v.ok) << v.why;
        EXPECT_EQ(v.cutting_length_mm, c.length_mm);
        EXPECT_EQ(v.bars, c.bars);
        EXPECT_DOUBLE_EQ(v.total_length_m, c.bars * c.length_mm / 1000.0);
        // For the first row 48 bars of 2550 mm are 122.4 m, and 122.4 × 256 / 162 is about 193.42
        // kg. The mass follows the rounded length, not the 2536 mm before rounding.
        EXPECT_DOUBLE_EQ(v.mass_kg, v.total_length_m * v.diameter_mm * v.diameter_mm / 162.0);
    }
}

TEST(Takeoff, WarningsNeverStopAMark) {
    const Settings s;
    // The member is left at its defaults, which must count at least one, since a member count of 0
    // makes a mark bad.
    const Member member;
    // A leg shorter than P, and a dimension the shape has no use for.
    const MarkValue v = evaluate(mark("1", "12", "21", {"100", "2000", "300", "450"}, "2"), member, s);
    ASSERT_TRUE(v.ok) << v.why;
    // Two warnings, for A = 100 and for D = 450, in the order of the columns. The test looks for
    // the letter alone, so the wording may change.
    ASSERT_EQ(v.warnings.size(), 2u);
    EXPECT_NE(v.warnings[0].find("A"), std::string::npos);
    EXPECT_NE(v.warnings[1].find("D"), std::string::npos);
    EXPECT_GT(v.mass_kg, 0);
    // Code 99's dimensions are its sketch's.
    EXPECT_TRUE(evaluate(mark("1", "12", "99", {"100", "200"}, "2", "900"), member, s).warnings.empty());
    // A shape named without any dimension is cut at the length given, and says so.
    const MarkValue given = evaluate(mark("1", "12", "21", {}, "2", "2650"), member, s);
    ASSERT_TRUE(given.ok) << given.why;
    // The length is kept as typed, and the one warning is for the missing dimensions.
    EXPECT_EQ(given.cutting_length_mm, 2650);
    EXPECT_EQ(given.warnings.size(), 1u);
}

TEST(Takeoff, BadCellsSayWhyAndWhere) {
    // column is the cell the user should be led to. It is -1 when no cell of the row is at fault,
    // as when the member's own count is 0.
    struct Case { Mark m; long long members; int column; };
    // Most rows spoil one cell of a good mark. Two leave something out instead: shape 99 without a
    // length points at the length, while neither shape nor length points at the shape.
    const Case cases[] = {
        {mark("1", "", "00", {"2000"}, "1"), 1, ColDiameter},
        {mark("1", "12.5", "00", {"2000"}, "1"), 1, ColDiameter},
        {mark("1", "200", "00", {"2000"}, "1"), 1, ColDiameter},
        {mark("1", "12", "00", {"2000"}, ""), 1, ColBarsEach},
        {mark("1", "12", "00", {"2000"}, "2.5"), 1, ColBarsEach},
        {mark("1", "12", "00", {"2000"}, "-3"), 1, ColBarsEach},
        {mark("1", "12", "14", {"2000"}, "1"), 1, ColShape},
        {mark("1", "12", "21", {"300", "", "300"}, "1"), 1, ColB},
        {mark("1", "12", "21", {"300", "2m", "300"}, "1"), 1, ColB},
        {mark("1", "12", "99", {}, "1"), 1, ColLength},
        {mark("1", "12", "", {}, "1", "abc"), 1, ColLength},
        {mark("1", "12", "", {}, "1"), 1, ColShape},
        {mark("1", "12", "00", {"2000"}, "1"), 0, -1},  // no members
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m.diameter + " " + c.m.shape + " " + c.m.bars_each);
        Member member;
        member.count = c.members;
        const MarkValue v = evaluate(c.m, member, {});
        EXPECT_FALSE(v.ok);
        // Bad and blank are kept apart: a bad mark has a reason to show, a blank row has none.
        EXPECT_FALSE(v.blank);
        EXPECT_FALSE(v.why.empty());
        EXPECT_EQ(v.bad_column, c.column) << v.why;
        // A bad mark carries no mass, so nothing half worked out can slip into a total.
        EXPECT_EQ(v.mass_kg, 0);
    }
    // An untouched row is neither good nor at fault, so it gives no reason and the user is not
    // told off for an empty line.
    const MarkValue empty = evaluate(Mark{}, Member{}, {});
    EXPECT_TRUE(empty.blank);
    EXPECT_FALSE(empty.ok);
    EXPECT_TRUE(empty.why.empty());
}

TEST(Takeoff, SettingsChangeLengthsAndWeights) {
    Member member;
    const Mark m = mark("1", "16", "21", {"300", "2000", "300"}, "1");
    Settings s;
    // Zero means no rounding: 300 + 2000 + 300 is 2600, less 32 for each of two bends, 2536. The
    // settings pile up from here on, so the next steps also run without rounding.
    s.rounding_mm = 0;
    EXPECT_EQ(evaluate(m, member, s).cutting_length_mm, 2536);
    // The plain sum leaves out the two bend deductions, which gives back the 2600.
    s.rule = shapes::LengthRule::PlainSum;
    EXPECT_EQ(evaluate(m, member, s).cutting_length_mm, 2600);
    s.weights = WeightRule::BS4449;
    EXPECT_DOUBLE_EQ(evaluate(m, member, s).unit_weight, 1.579);

    const std::pair<int, double> nominal[] = {{6, 0.222}, {8, 0.395}, {10, 0.617}, {12, 0.888}, {16, 1.579},
                                              {20, 2.466}, {25, 3.854}, {32, 6.313}, {40, 9.864}, {50, 15.413}};
    for (const auto& [d, kg] : nominal) EXPECT_DOUBLE_EQ(unit_weight(d, WeightRule::BS4449), kg) << d;
    // A 14 mm bar has an area of 153.94 mm², which at 7850 kg/m³ is 1.2084 kg/m. To meet 1.208
    // within 1e-12 the rule must round its result to three decimals.
    EXPECT_NEAR(unit_weight(14, WeightRule::BS4449), 1.208, 1e-12);  // between the table's sizes: 7850 kg/m³
    EXPECT_DOUBLE_EQ(unit_weight(18, WeightRule::D2Over162), 2.0);
    // The two form rules lean on functions with different units: the slab's takes the diameter in
    // centimetres, 1.2, and the beam's in millimetres, 12.
    EXPECT_DOUBLE_EQ(unit_weight(12, WeightRule::SlabForm), slab_unit_weight(1.2, slab_divisor));
    EXPECT_DOUBLE_EQ(unit_weight(12, WeightRule::BeamForm), beam_unit_weight(12));
}

// The summary from nothing but evaluate(), mark by mark.
std::map<std::pair<size_t, int>, double> by_hand(const Project& p) {
    // Keyed by floor index and diameter. A pair with no steel has no entry, so a reader of the map
    // must take a missing key as zero.
    std::map<std::pair<size_t, int>, double> kg;
    for (size_t f = 0; f < p.floors.size(); ++f)
        for (const Member& member : p.floors[f].members)
            for (const Mark& m : member.marks) {
                const MarkValue v = evaluate(m, member, p.settings);
                if (v.ok) kg[{f, v.diameter_mm}] += v.mass_kg;
            }
    return kg;
}

void expect_adds_up(const Project& p) {
    // Checks the summary against a separate count, then against itself: rows, columns and the
    // grand total. The margin of 0.0005 kg allows for sums taken in another order.
    const Summary s = summary(p);
    const auto kg = by_hand(p);
    ASSERT_EQ(s.floors.size(), p.floors.size());
    double all = 0;
    for (size_t f = 0; f < s.floors.size(); ++f) {
        double row = 0;
        for (size_t j = 0; j < s.diameters.size(); ++j) {
            // The summary has a cell for every floor and diameter, even where a floor has no such
            // steel. The ground floor has no 8 mm bars, so its key is missing and the cell must be
            // 0.
            const auto it = kg.find({f, s.diameters[j]});
            EXPECT_NEAR(s.kg[f][j], it == kg.end() ? 0.0 : it->second, 0.0005) << f << " " << s.diameters[j];
            row += s.kg[f][j];
        }
        EXPECT_NEAR(s.floor_kg[f], row, 0.0005);
        all += row;
    }
    for (size_t j = 0; j < s.diameters.size(); ++j) {
        double column = 0;
        for (size_t f = 0; f < s.floors.size(); ++f) column += s.kg[f][j];
        EXPECT_NEAR(s.diameter_kg[j], column, 0.0005);
    }
    EXPECT_NEAR(s.total_kg, all, 0.0005);
    // project_totals() counts from the project and not from the summary, so this ties two separate
    // paths together.
    EXPECT_NEAR(total(project_totals(p)), all, 0.0005);
}

TEST(Takeoff, SummaryCellsAreTheSumsOfTheirRows) {
    Project p = building();
    expect_adds_up(p);
    const Summary s = summary(p);
    // Diameters come in rising order, one column for each that a good mark uses.
    EXPECT_EQ(s.diameters, (std::vector<int>{8, 10, 12, 16, 20, 25}));  // the bad row's steel nowhere
    // Footing F1, mark 1: 4 × 12 bars of 2550 mm at 16²/162 kg/m.
    const double f1 = 48 * 2.55 * 256 / 162.0;
    // F1 has a single 16 mm mark, so the member's total for 16 is that mark alone.
    EXPECT_NEAR(member_totals(p.floors[0].members[0], p.settings).at(16), f1, 1e-9);
    // The sums must hold under other rules too, with masses that come from a table and lengths
    // left unrounded.
    p.settings.weights = WeightRule::BS4449;
    p.settings.rounding_mm = 0;
    expect_adds_up(p);
}

TEST(Takeoff, CopyingAFloorDoublesItExactly) {
    Project p = building();
    const Summary one = summary(p);
    // push_back of an element of the same vector is allowed by the standard, even when the vector
    // has to grow.
    p.floors.push_back(p.floors[1]);
    p.floors.back().name = "الدور الأول";
    const Summary two = summary(p);
    ASSERT_EQ(two.diameters, one.diameters);
    for (size_t j = 0; j < one.diameters.size(); ++j) {
        // Exact, not near: the same marks counted in the same order must give the same bits.
        EXPECT_EQ(two.kg[2][j], one.kg[1][j]);
        // The copied floor is last, so its kilograms go on top of the sum of the first two. Adding
        // the floors in another order could change the last bits.
        EXPECT_EQ(two.diameter_kg[j], one.diameter_kg[j] + one.kg[1][j]);
    }
    EXPECT_EQ(two.floor_kg[2], one.floor_kg[1]);
}

TEST(Takeoff, CuttingListPiecesNameTheirSource) {
    const Project p = building();
    // An empty list of floors means the whole project, while {1} below picks one floor by its
    // index.
    const auto all = cut_pieces(p, {});
    size_t good = 0;
    // One entry for each good mark, not for each bar: ok counts as 0 or 1 here.
    for (const Floor& f : p.floors)
        for (const Member& m : f.members)
            for (const Mark& k : m.marks) good += evaluate(k, m, p.settings).ok;
    EXPECT_EQ(all.size(), good);
    const auto ground = cut_pieces(p, {1});
    ASSERT_FALSE(ground.empty());
    // The source reads floor, member, mark, so a bar on the cutting list can be traced back to its
    // row.
    EXPECT_EQ(ground[0].source, "الدور الأرضي / C1 / 1");
    EXPECT_EQ(ground[0].diameter_mm, 20);
    EXPECT_EQ(ground[0].length, 3500);
    // 6 columns × 8 bars. The count is in bars of the whole member row.
    EXPECT_EQ(ground[0].count, 48);
    EXPECT_EQ(ground[2].length, 3200);  // a form's bar as typed
    for (const auto& piece : ground) EXPECT_NE(piece.source.find("الدور الأرضي"), std::string::npos);
    // A floor that does not exist gives an empty list, not an error.
    EXPECT_TRUE(cut_pieces(p, {7}).empty());
}

TEST(Takeoff, TheEnginePlansTheProjectsPieces) {
    Project p = building();
    // A bottom bar longer than a stock bar: the engine splits it with laps.
    p.floors[1].members[1].marks.push_back(mark("4", "16", "00", {"15000"}, "2"));
    const auto pieces = cut_pieces(p, {});
    const cutting::Result r = cutting::plan(pieces, cutting::Settings{});
    ASSERT_TRUE(r.error.empty()) << r.error;
    long long asked = 0, planned = 0;
    for (const auto& piece : pieces) asked += piece.count;
    bool split = false;
    for (const auto& d : r.plan.diameters) {
        planned += d.pieces;
        split = split || !d.splits.empty();
    }
    // A piece that is split still counts as one piece, so the planned number must equal the number
    // asked for even though more parts are cut.
    EXPECT_EQ(planned, asked);
    EXPECT_TRUE(split);
}

TEST(Takeoff, LapsByDiameter) {
    Project p = building();
    // With no row for 16 mm the lap is 40 diameters: 16 × 40 = 640.
    EXPECT_DOUBLE_EQ(lap_mm(p.settings, 16), 640);
    // Each row is a diameter, a multiple of it and a minimum in mm. For 12 the multiple gives 600,
    // below the minimum of 700; for 25 it gives 45 × 25 = 1125 with no minimum.
    p.settings.laps = {{12, 50, 700}, {25, 45, 0}};
    EXPECT_DOUBLE_EQ(lap_mm(p.settings, 12), 700);   // the minimum wins
    EXPECT_DOUBLE_EQ(lap_mm(p.settings, 25), 1125);
    const auto table = laps_table(p);
    // One row for each of the six diameters the project uses, in rising order, so index 0 is 8 mm
    // and index 2 is 12 mm.
    ASSERT_EQ(table.size(), 6u);
    EXPECT_EQ(table[2].diameter_mm, 12);
    EXPECT_DOUBLE_EQ(table[2].lap_mm, 700);
    EXPECT_DOUBLE_EQ(table[0].lap_mm, 320);  // 8 mm at 40 d
}

// The project's laps as the engine takes them: whole mm, never shorter than
// the table asks, each diameter the project uses or lists; a split's lap is
// the table's; a lap longer than half a stock bar is refused by name.
TEST(Takeoff, TheEngineJoinsByTheProjectsLaps) {
    Project p = building();
    // The 10 mm row asks for 412.2, more than its 400 by multiple, and must go up to 413: rounding
    // to the nearest would make the lap too short. 16 × 40 is 640, so the minimum of 900 wins. No
    // mark uses 32, yet being listed it still gets 1280.
    p.settings.laps = {{12, 50, 0}, {16, 40, 900}, {32, 40, 0}, {10, 40, 412.2}};
    const std::pair<int, cutting::mm> expected[] = {
        {8, 320}, {10, 413}, {12, 600}, {16, 900}, {20, 800}, {25, 1000}, {32, 1280}};
    const auto laps = cut_laps(p);
    // With the sizes equal, finding each expected diameter below also proves that no others are
    // there.
    ASSERT_EQ(laps.size(), std::size(expected));
    for (const auto& [d, lap] : expected) EXPECT_EQ(laps.at(d), lap) << d;

    // Both new marks are longer than a 12 m stock bar, so the plan has to split them and shows
    // which lap it took for 12 and for 16.
    p.floors[1].members[1].marks.push_back(mark("4", "12", "00", {"15000"}, "2"));
    p.floors[1].members[1].marks.push_back(mark("5", "16", "00", {"20000"}, "1"));
    cutting::Settings s;
    s.lap_diameters = 30;  // the box: not the project's
    s.lap_mm_by_diameter = laps;
    const cutting::Result r = cutting::plan(cut_pieces(p, {}), s);
    ASSERT_TRUE(r.error.empty()) << r.error;
    std::map<int, cutting::mm> split_laps;
    for (const auto& d : r.plan.diameters)
        for (const auto& sp : d.splits) split_laps[d.diameter_mm] = sp.lap;
    EXPECT_EQ(split_laps, (std::map<int, cutting::mm>{{12, 600}, {16, 900}}));
    EXPECT_EQ(cutting::lap_of(s, 20), 800);
    // 14 mm is not in the project's laps, so the multiple of the settings applies: 14 × 30 = 420.
    EXPECT_EQ(cutting::lap_of(s, 14), 420);  // not the project's: the box's 30 d

    s.lap_mm_by_diameter[16] = 6500;  // more than half of a 12 m bar
    const std::string refused = cutting::check(cut_pieces(p, {}), s);
    // The bytes are Ø in UTF-8. The literal is broken before 16 because a hex escape takes in
    // every hex digit after it, and would swallow the 1 and the 6.
    EXPECT_NE(refused.find("\xC3\x98" "16"), std::string::npos) << refused;
    s.lap_mm_by_diameter[16] = -1;
    EXPECT_FALSE(cutting::check(cut_pieces(p, {}), s).empty());
}

TEST(Takeoff, RowsThroughTabSeparatedText) {
    std::vector<Mark> rows = building().floors[1].members[0].marks;
    // Text that begins with an equals sign and holds quotes must come back exactly as it was, like
    // any other remark.
    rows[0].remarks = "=HYPERLINK(\"x\")";
    rows[1].remarks = "علوي";
    const std::string text = rows_to_tsv(rows);
    EXPECT_EQ(rows_from_tsv(text), rows);
    // As a spreadsheet copies: CRLF, short rows, a quoted cell with a line break.
    const auto pasted = rows_from_tsv("A1\t12\t00\t3000\r\nA2\t10\t\"5\n1\"\r\n");
    // The line end after the last row starts no third row.
    ASSERT_EQ(pasted.size(), 2u);
    EXPECT_EQ(pasted[0].dims[0], "3000");
    // Inside quotes a line break belongs to the cell and does not end the row. The quotes
    // themselves are dropped.
    EXPECT_EQ(pasted[1].shape, "5\n1");
    EXPECT_TRUE(pasted[1].remarks.empty());
    EXPECT_TRUE(rows_from_tsv("").empty());
}

TEST(Takeoff, MemberTypes) {
    // Every type's name must lead back to that type, so no two types may share one. The cast needs
    // the enumerators to run from 0 without gaps.
    for (int i = 0; i < member_type_count; ++i) {
        const auto t = static_cast<MemberType>(i);
        EXPECT_EQ(type_from_name(type_name(t)), t);
    }
    EXPECT_EQ(type_name(MemberType::TieBeam), "ميدة / سملة / زنار");
    // The shown name joins three words with slashes, and each of them alone is understood, as is
    // the English one.
    for (const char* n : {"ميدة", "سملة", "زنار", "Tie beam"}) EXPECT_EQ(type_from_name(n), MemberType::TieBeam) << n;
    // An unknown name is no error; it becomes Other.
    EXPECT_EQ(type_from_name("شيء"), MemberType::Other);
}

}  // namespace
