// The cutting list's pieces by source, grouped when large; Arabic counted
// nouns; the text of a split piece.
#include "piece_list.h"

#include <gtest/gtest.h>

namespace {

using cutting::Origin;
using cutting::Piece;
using cutting::PieceList;

// Follows a PieceList through adding, replacing and removing, then checks the Arabic texts for
// counts and split pieces. Lines belong to a source and go when their source is removed, and a
// source goes when its last line does. Row numbers mean lines while the list is short and groups
// of one diameter and length once it is large, which remove_rows has to respect. The helper gives
// every line a count of 2, so total counts are twice the number of lines.
std::vector<Piece> pieces(std::initializer_list<std::pair<int, cutting::mm>> lines, const std::string& source) {
    std::vector<Piece> out;
    for (const auto& [d, length] : lines) out.push_back({d, length, 2, source});
    return out;
}

TEST(PieceList, SourcesComeAndGoWithTheirLines) {
    PieceList list;
    const int a = list.add_source(Origin::File, "a.csv", "/x/a.csv");
    list.add(a, pieces({{16, 5000}, {12, 3000}}, "a"));
    const int beam = list.add_source(Origin::Beam, "الكمرة 1");
    list.add(beam, pieces({{16, 6000}}, "b"));
    list.set_records(pieces({{10, 4000}}, "r"));
    // The records stand first, the rest in the order added.
    ASSERT_EQ(list.lines().size(), 4u);
    EXPECT_EQ(list.lines()[0].piece.source, "r");
    EXPECT_EQ(list.lines()[1].piece.source, "a");
    EXPECT_EQ(list.total_count(), 8);
    EXPECT_EQ(list.source_with_key("/x/a.csv"), a);
    EXPECT_FALSE(list.source_with_key("/x/b.csv"));
    EXPECT_FALSE(list.source_with_key(""));
    // The file and the beam; the records are not offered for removal.
    EXPECT_EQ(list.removable_sources().size(), 2u);
    EXPECT_EQ(list.pieces_except_records().size(), 3u);

    // Records read again replace the old ones only.
    list.set_records(pieces({{8, 1000}, {8, 2000}}, "r2"));
    // Two new records in place of one, and the three other lines untouched.
    EXPECT_EQ(list.lines().size(), 5u);
    EXPECT_EQ(list.lines()[1].piece.source, "r2");

    list.remove_source(a);
    EXPECT_EQ(list.lines().size(), 3u);
    EXPECT_FALSE(list.source_with_key("/x/a.csv"));
    // Rows 0 and 2: a record and the beam's one line; the beam goes with its last line.
    list.remove_rows({2, 0, 2});
    ASSERT_EQ(list.lines().size(), 1u);
    EXPECT_EQ(list.lines()[0].piece.length, 2000);
    EXPECT_TRUE(list.removable_sources().empty());
    EXPECT_EQ(list.beams_added(), 1);  // the next beam is number 2
    list.clear();
    EXPECT_TRUE(list.empty());
    // Removing a beam leaves the count alone so that numbers are not used twice; only clearing
    // starts it again.
    EXPECT_EQ(list.beams_added(), 0);
}

TEST(PieceList, TheProjectTakenAgainReplacesWhatItGave) {
    PieceList list;
    list.add(list.add_source(Origin::Project, "p1"), pieces({{16, 1000}}, "p"));
    list.add(list.add_source(Origin::File, "f"), pieces({{16, 2000}}, "f"));
    list.remove_origin(Origin::Project);
    list.add(list.add_source(Origin::Project, "p2"), pieces({{12, 3000}, {12, 3500}}, "p"));
    ASSERT_EQ(list.lines().size(), 3u);
    // The project's new lines go to the end, not to the place of the old ones, so the file's line
    // is now first.
    EXPECT_EQ(list.lines()[0].piece.source, "f");
}

TEST(PieceList, ALargeListIsShownByDiameterAndLength) {
    PieceList list;
    const int f = list.add_source(Origin::File, "big");
    std::vector<Piece> many;
    // Diameter follows i % 2 and length i % 3, so six combinations repeat: 12 or 16 with 1000,
    // 1500 or 2000.
    for (std::size_t i = 0; i < PieceList::group_above; ++i) many.push_back({i % 2 ? 16 : 12, 1000 + 500 * static_cast<cutting::mm>(i % 3), 1, ""});
    list.add(f, many);
    // The threshold itself still shows single lines; one line more switches to groups.
    EXPECT_FALSE(list.grouped());
    EXPECT_EQ(list.rows(), PieceList::group_above);
    // Falls into the existing group of 12 and 1000, so there are still six rows. Its count of 5
    // makes the sum of counts differ from the sum of lines, and mixing them up would show.
    list.add(f, {{12, 1000, 5, ""}});
    ASSERT_TRUE(list.grouped());
    ASSERT_EQ(list.rows(), 6u);
    long long lines = 0, count = 0;
    for (const cutting::Group& g : list.groups()) {
        lines += g.lines;
        count += g.count;
    }
    EXPECT_EQ(lines, static_cast<long long>(list.lines().size()));
    EXPECT_EQ(count, list.total_count());
    // Smallest diameter and length first; a group row takes every line of it.
    EXPECT_EQ(list.groups()[0].diameter_mm, 12);
    EXPECT_EQ(list.groups()[0].length, 1000);
    // Read before the removal, which changes the groups.
    const long long gone = list.groups()[0].lines;
    const std::size_t before = list.lines().size();
    list.remove_rows({0});
    EXPECT_EQ(list.lines().size(), before - static_cast<std::size_t>(gone));
    for (const cutting::Line& l : list.lines()) EXPECT_FALSE(l.piece.diameter_mm == 12 && l.piece.length == 1000);
}

TEST(Counted, ArabicNumberAgreement) {
    // The last two digits choose the form: 3 to 10 take the plural, 11 to 99 the accusative
    // singular, the rest the plain singular. So 103 goes like 3 and 111 like 11. The words for one
    // and two without a digit are for exactly 1 and 2; 101 and 102 keep the number.
    const struct { long long n; const char* bars; const char* lines; } cases[] = {
        {0, "0 سيخ", "0 سطر"},          {1, "سيخ واحد", "سطر واحد"},   {2, "سيخان", "سطران"},
        {3, "3 أسياخ", "3 أسطر"},        {6, "6 أسياخ", "6 أسطر"},      {10, "10 أسياخ", "10 أسطر"},
        {11, "11 سيخاً", "11 سطراً"},    {99, "99 سيخاً", "99 سطراً"},  {100, "100 سيخ", "100 سطر"},
        {101, "101 سيخ", "101 سطر"},     {102, "102 سيخ", "102 سطر"},   {103, "103 أسياخ", "103 أسطر"},
        {111, "111 سيخاً", "111 سطراً"}, {1000, "1000 سيخ", "1000 سطر"}, {2005, "2005 أسياخ", "2005 أسطر"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cutting::counted(c.n, cutting::bars_noun), c.bars) << c.n;
        EXPECT_EQ(cutting::counted(c.n, cutting::lines_noun), c.lines) << c.n;
    }
}

TEST(SplitText, WholeBarsRemainderAndEveryLap) {
    // Lengths include the laps: 3 × 12000 + 7920 = 43920 = 42000 + 3 × 640. With no remainder the
    // text stops after the full bars, and a piece without a full bar gives no text.
    const struct { cutting::mm length; int full; cutting::mm remainder, lap; const char* text; } cases[] = {
        {42000, 3, 7920, 640, "42.00 م : 3 أسياخ كاملة 12.00 + باقٍ 7.92 ، 3 وصلات × 0.64"},
        {13500, 1, 2140, 640, "13.50 م : سيخ كامل 12.00 + باقٍ 2.14 ، وصلة 0.64"},
        {25000, 2, 2280, 640, "25.00 م : سيخان كاملان 12.00 + باقٍ 2.28 ، وصلتان × 0.64"},
        {24000, 2, 0, 0, "24.00 م : سيخان كاملان 12.00"},
        {5000, 0, 5000, 640, ""},
    };
    for (const auto& c : cases) {
        const cutting::Split s{c.length, 1, c.full, c.remainder, c.lap};
        EXPECT_EQ(cutting::split_text(s, 12000), c.text) << c.length;
    }
}

}  // namespace
