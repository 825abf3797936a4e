// The steel by diameter: slabs weighed as the slab form weighs them, sums in
// the hundredths a user reads, records that do not read left out by number.
#include "steel_summary.h"

#include "bar_unit_weight.h"
#include "numtext.h"
#include "record_snapshot.h"
#include "record_file_test_support.h"
#include "slab_bar_calculation.h"

#include <gtest/gtest.h>

using slabcalc::SteelSummary;
using slabfile::Record;

namespace {

// Inputs in record order (length, width, thickness, bed count, bed
// diameter, cover count, cover diameter, bed and cover bar lengths) and
// outputs as the slab form stored them.
Record slab(const char* length, const char* width, const char* bed_count, const char* bed_mm,
            const char* cover_count, const char* cover_mm, const char* bed_length, const char* cover_length,
            const char* mass = "") {
    return {length, width, "0.12", bed_count, bed_mm, cover_count, cover_mm, bed_length, cover_length, mass, "", ""};
}

// Four slabs of a building. The example slab, the same with a bed bar of
// 6.50 m, and two with other diameters; the slab form shows their masses
// as 133.08, 142.74, 157.05 and 645.50.
std::vector<Record> building() {
    return {
        slab("5", "4", "5", "10", "5", "10", "5.25", "4.20", "133.08"),
        slab("5", "4", "5", "10", "5", "10", "6.50", "4.20", "142.74"),
        slab("6", "3", "4", "12", "6", "8", "6.30", "3.15", "157.05"),
        slab("7.5", "4.5", "6", "16", "5", "10", "8.40", "4.75", "645.50"),
    };
}

std::string shown_mass(const Record& r) {
    slabcalc::SlabBarCalculation c;
    double* in[] = {&c.length, &c.width, &c.thickness, &c.bed_count, &c.bed_diameter_cm, &c.cover_count,
                    &c.cover_diameter_cm, &c.bed_bar_length, &c.cover_bar_length};
    for (int k = 0; k < 9; ++k) *in[k] = numtext::leading_number(r[k]);
    c.bed_diameter_cm /= 10;
    c.cover_diameter_cm /= 10;
    c.compute_weights(slab_divisor);
    return numtext::picture(c.total_weight, 0);
}

}  // namespace

TEST(SteelSummary, ABuildingOfSeveralSlabsByDiameter) {
    const SteelSummary s = slabcalc::summarise(building());
    const std::vector<csv::Row> expected = {
        {"القطر ( مم )", "عدد البلاطات", "طول الاسياخ ( بالمتر )", "وزن الحديد ( بالكجم )"},
        {"8", "1", "56.70", "22.44"},
        {"10", "3", "552.72", "341.72"},
        {"12", "1", "151.20", "134.61"},
        {"16", "1", "366.19", "579.60"},
        {"الاجمالى", "4", "1126.81", "1078.37"},
    };
    EXPECT_EQ(slabcalc::summary_rows(s), expected);
    EXPECT_TRUE(s.skipped.empty());
    EXPECT_TRUE(s.blank.empty());
    EXPECT_TRUE(s.other_mass.empty());
}

// A diameter typed but never chosen recomputes nothing: the record keeps
// the mass of the old one. The table counts the diameter it holds and
// names the record.
TEST(SteelSummary, AStoredMassOtherThanTheRecomputationIsNamed) {
    std::vector<Record> records = building();
    records[0][4] = "12";
    records[1][9] = " 142.74 ";  // the stored picture's blanks are no difference
    records[2][9] = "";          // nothing stored, nothing to compare
    const SteelSummary s = slabcalc::summarise(records);
    ASSERT_EQ(s.other_mass.size(), 1u);
    EXPECT_EQ(s.other_mass[0].record, 1);
    EXPECT_EQ(s.other_mass[0].stored, "133.08");
    EXPECT_EQ(slabcalc::hundredths_text(s.other_mass[0].computed_hundredths), shown_mass(records[0]));
}

// The same building as stored in all.rnf, with an Arabic name typed over
// one count (which leaves that slab out) and the blank record Add leaves.
TEST(SteelSummary, FromTheRecordFile) {
    TempDir dir;
    std::vector<Record> slabs = building();
    slabs[3][3] = "ستة";
    put_bytes(dir.rnf(), stored(slabs[0]) + stored(slabs[1]) + stored(slabs[2]) + stored(slabs[3]) + stored(Record{}));
    const slabfile::Snapshot snap = slabfile::read_snapshot(dir.str());
    ASSERT_EQ(snap.result, slabfile::Snapshot::Read);
    const SteelSummary s = slabcalc::summarise(snap.records);
    EXPECT_EQ(s.slabs, 3);
    EXPECT_EQ(slabcalc::hundredths_text(s.mass_hundredths), "432.87");  // 133.08 + 142.74 + 157.05
    ASSERT_EQ(s.skipped.size(), 1u);
    EXPECT_EQ(s.skipped[0].record, 4);
    EXPECT_EQ(s.skipped[0].text, "ستة");
    EXPECT_EQ(s.blank, std::vector<long long>{5});
}

// Rounded on its own, each group of these slabs would miss the slab's mass
// by a hundredth (81.15 + 51.94 against 133.08; 134.62 + 22.44 against
// 157.05): the groups always add up to what the slab form shows.
TEST(SteelSummary, TheGroupsOfASlabAddUpToItsShownMass) {
    std::vector<Record> slabs = building();
    slabs.push_back(slab("4.35", "3.65", "7", "12", "6", "10", "4.57", "3.83"));
    slabs.push_back(slab("-5", "4", "5", "10", "5", "10", "5.25", "4.20"));  // computed as entered
    for (const Record& r : slabs) {
        SCOPED_TRACE(r[0] + " x " + r[1]);
        const auto steel = slabcalc::slab_steel(r);
        ASSERT_TRUE(steel);
        long long sum = 0;
        for (const auto& g : steel->groups) sum += g.mass_hundredths;
        EXPECT_EQ(slabcalc::hundredths_text(sum), shown_mass(r));
        EXPECT_EQ(slabcalc::hundredths_text(steel->mass_hundredths), shown_mass(r));
    }
    const auto third = slabcalc::slab_steel(slabs[2]);
    ASSERT_EQ(third->groups.size(), 2u);
    EXPECT_EQ(third->groups[0].diameter_mm, 12);
    EXPECT_EQ(third->groups[1].diameter_mm, 8);
    EXPECT_DOUBLE_EQ(third->groups[0].length_m, 4 * 6 * 6.30);
    EXPECT_DOUBLE_EQ(third->groups[1].length_m, 6 * 3 * 3.15);
}

TEST(SteelSummary, RecordsThatDoNotReadAreSkippedByNumber) {
    std::vector<Record> records = building();
    records[1][4] = "12mm";                          // record 2: bed diameter
    records.push_back(Record{});                     // 5: blank, as Add leaves it
    records.push_back(slab("5", "4", "5", "10", "", "10", "5.25", "4.20"));  // 6: cover count empty
    records.push_back(slab("5", "4", "5", "10", "0", "?", "5.25", ""));      // 7: no cover bars
    records.push_back(slab("1e12", "4", "5", "10", "5", "10", "5.25", "4.20"));  // 8: too large to add
    records.push_back(slab("5", "4", "5", "10", "5", "10", "5.25", "abc"));  // 9: cover bar length
    const SteelSummary s = slabcalc::summarise(records);

    ASSERT_EQ(s.skipped.size(), 4u);
    const struct { long long record; int field; const char* text; } skipped[] = {
        {2, 4, "12mm"}, {6, 5, ""}, {8, -1, ""}, {9, 8, "abc"}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(s.skipped[i].record, skipped[i].record);
        EXPECT_EQ(s.skipped[i].field, skipped[i].field);
        EXPECT_EQ(s.skipped[i].text, skipped[i].text);
    }
    EXPECT_EQ(s.blank, std::vector<long long>{5});
    // Records 1, 3, 4 and 7; record 7 adds its bed bars only.
    EXPECT_EQ(s.slabs, 4);
    EXPECT_EQ(slabcalc::hundredths_text(s.mass_hundredths), "1016.78");  // 133.08 + 157.05 + 645.50 + 81.15
    ASSERT_EQ(s.rows.size(), 4u);
    EXPECT_EQ(s.rows[1].diameter_mm, 10);
    EXPECT_EQ(s.rows[1].slabs, 3);
}

TEST(SteelSummary, AnEmptyFileGivesOnlyTheTotalRow) {
    for (const std::vector<Record>& records : {std::vector<Record>{}, std::vector<Record>{Record{}}}) {
        const std::vector<csv::Row> rows = slabcalc::summary_rows(slabcalc::summarise(records));
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[1], (csv::Row{"الاجمالى", "0", "0.00", "0.00"}));
    }
}

TEST(SteelSummary, DiametersAreNumbersNotTexts) {
    // " 10", "10.0" and "1e1" are one diameter; 12.5 keeps its half.
    std::vector<Record> records = {slab("5", "4", "5", " 10", "5", "10.0", "5.25", "4.20"),
                                   slab("5", "4", "5", "1e1", "5", "12.5", "5.25", "4.20")};
    const SteelSummary s = slabcalc::summarise(records);
    ASSERT_EQ(s.rows.size(), 2u);
    EXPECT_EQ(s.rows[0].slabs, 2);
    EXPECT_EQ(slabcalc::diameter_text(s.rows[1].diameter_mm), "12.5");
}

TEST(SteelSummary, HundredthsAsText) {
    const struct { long long h; const char* text; } rows[] = {
        {0, "0.00"}, {5, "0.05"}, {-5, "-0.05"}, {12345, "123.45"}, {-100, "-1.00"}, {100000000000000, "1000000000000.00"}};
    for (const auto& r : rows) EXPECT_EQ(slabcalc::hundredths_text(r.h), r.text);
}
