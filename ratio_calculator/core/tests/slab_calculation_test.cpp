/*
 * Checks the slab press with and without extra bars, comparing the four output texts. The worked
 * cases run one after another on one calculation object, so anything wrongly left from an earlier
 * press shows up in a later result. A table then blanks one text at a time to fix which of them
 * are required, and a last case covers blank and zero inputs.
 */
#include "slab_calculation.h"

#include <gtest/gtest.h>

#include <ostream>

// Used by GoogleTest to print the texts of a failed comparison, in the same order as the
// parameters of the helper shown below.
void PrintTo(const SlabShown& s, std::ostream* os) {
    *os << '[' << s.concrete_volume << '|' << s.steel_ratio << '|' << s.bed_mass << '|'
        << s.cover_mass << ']';
}

namespace {

// 5 x 4 x 0.12 m; bed bars 5 per metre of 10 mm, cover bars 5 per metre of 8 mm.
SlabTexts example() {
    // The extra texts stay empty and the toggle off by default.
    return {.length = "5", .width = "4", .thickness = "0.12",
            .bed_count = "5", .bed_diameter = "10", .cover_count = "5", .cover_diameter = "8"};
}

// The same with extra bed bars 3 per metre of 12 mm and extra cover bars 2 of 10 mm.
SlabTexts with_extra_bars() {
    SlabTexts t = example();
    t.extra_bars_on = true;
    t.extra_bed_count = "3";
    t.extra_bed_diameter = "12";
    t.extra_cover_count = "2";
    t.extra_cover_diameter = "10";
    return t;
}

// Takes volume, ratio, bed mass and cover mass; the compiler cannot notice two of them exchanged.
SlabShown shown(const char* volume, const char* ratio, const char* bed, const char* cover) {
    return {.concrete_volume = volume, .steel_ratio = ratio, .bed_mass = bed, .cover_mass = cover};
}

SlabShown computed(SlabCalculation& calc, const SlabTexts& t) {
    const SlabPress p = press(calc, t);
    EXPECT_EQ(p.outcome, SlabPress::Outcome::Computed);
    return p.shown;
}

}  // namespace

TEST(SlabCalculation, WorkedExamplesOneAfterAnother) {
    // Shared by all presses so that switching the extra bars off has to bring the ratio back from
    // 91.95 to 42.17.
    SlabCalculation calc;
    SlabTexts other_extra = with_extra_bars();
    other_extra.extra_bed_diameter = "16";  // 1.58 x 3 x 20 = 94.8 kg
    SlabTexts off_again = with_extra_bars();
    off_again.extra_bars_on = false;
    SlabTexts heavy = example();
    // 5 bars per metre over 20 m2 is 100 m of bar in each layer, so the masses are 298 and 104 kg,
    // and 402 / 2.40 gives 167.50.
    heavy.bed_diameter = "22";    // 2.98 kg/m
    heavy.cover_diameter = "12";  // 1.04 kg/m, not 0.888
    SlabTexts comma = example();
    // Volume and masses shrink by the same factor, 4 / 5, so the ratio stays at 42.17.
    comma.length = "4,5";  // reads 4
    const struct {
        const char* what;
        SlabTexts texts;
        SlabShown shown;
    } presses[] = {
        {"bed and cover bars", example(), shown("  2.40  ", "  42.17  ", "  61.70  ", "  39.50  ")},
        // (61.70 + 39.50 + 62.40 + 24.68) / 2.40
        {"extra bars on", with_extra_bars(), shown("  2.40  ", "  78.45  ", "  61.70  ", "  39.50  ")},
        {"another extra bed diameter", other_extra,
         shown("  2.40  ", "  91.95  ", "  61.70  ", "  39.50  ")},
        {"extra bars off, still typed", off_again,
         shown("  2.40  ", "  42.17  ", "  61.70  ", "  39.50  ")},
        {"22 mm bed, 12 mm cover", heavy, shown("  2.40  ", "  167.50  ", "  298.00  ", "  104.00  ")},
        {"length with a decimal comma", comma, shown("  1.92  ", "  42.17  ", "  49.36  ", "  31.60  ")},
    };
    for (const auto& p : presses) EXPECT_EQ(computed(calc, p.texts), p.shown) << p.what;
}

TEST(SlabCalculation, WhichEmptyTextsStopAPress) {
    const struct {
        std::string SlabTexts::*field;
        bool extra_bars_on;
        bool stops;
    } cases[] = {
        {&SlabTexts::length, false, true},
        {&SlabTexts::width, false, true},
        {&SlabTexts::thickness, false, true},
        {&SlabTexts::bed_count, false, true},
        {&SlabTexts::bed_diameter, false, true},
        {&SlabTexts::cover_count, false, true},
        {&SlabTexts::cover_diameter, false, true},
        {&SlabTexts::extra_bed_diameter, false, false},
        {&SlabTexts::extra_cover_diameter, false, false},
        {&SlabTexts::extra_bed_diameter, true, true},
        {&SlabTexts::extra_cover_diameter, true, true},
        {&SlabTexts::extra_bed_count, true, false},  // reads as 0
        {&SlabTexts::extra_cover_count, true, false},
    };
    for (const auto& c : cases) {
        SlabCalculation calc;
        // Every text is filled whatever the toggle says, which leaves the blanked one as the sole
        // cause of a stop.
        SlabTexts t = with_extra_bars();
        t.extra_bars_on = c.extra_bars_on;
        t.*c.field = "";
        EXPECT_EQ(press(calc, t).outcome == SlabPress::Outcome::MissingInput, c.stops)
            << "case " << (&c - cases);
    }
}

TEST(SlabCalculation, BlanksAreNotEmptyAndAZeroVolumeHasNoRatio) {
    SlabCalculation calc;
    SlabTexts t = example();
    // Passes the check for empty texts and then reads as 0, hence a cover mass of 0.
    t.cover_count = " ";
    // The bar masses do not depend on the thickness, so the bed still weighs 61.70 kg; only the
    // volume and the ratio are affected.
    t.thickness = "0";
    EXPECT_EQ(computed(calc, t), shown("  0.00  ", "", "  61.70  ", "  0.00  "));
}
