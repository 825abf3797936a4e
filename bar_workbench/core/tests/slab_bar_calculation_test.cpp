/*
 * Checks the slab calculation against fixed figures: most tests build the example slab, change one
 * input and run the compute steps on that same object, which holds both inputs and results.
 * Weights and concrete volume come before the steel ratio, which divides the total weight by the
 * volume. Results are compared as displayed text where rounding matters and as raw doubles where
 * the exact formula does.
 */
#include "slab_bar_calculation.h"

#include "bar_unit_weight.h"
#include "numtext.h"

#include <gtest/gtest.h>

#include <cmath>

using slabcalc::SlabBarCalculation;

namespace {

// The example slab: 5 x 4 x 0.12 m, five bed and five cover bars of 10 mm.
SlabBarCalculation example(double bed_bar_length, double cover_bar_length) {
    SlabBarCalculation c;
    c.length = 5;
    c.width = 4;
    c.thickness = 0.12;
    c.bed_count = 5;
    c.bed_diameter_cm = 1.0;
    c.cover_count = 5;
    c.cover_diameter_cm = 1.0;
    c.bed_bar_length = bed_bar_length;
    c.cover_bar_length = cover_bar_length;
    return c;
}

// The text keeps its surrounding blanks, so the expected strings need them too.
std::string shown(double v) { return numtext::picture(v, 1); }

}  // namespace

// Second row: the bar lengths give 5 x 5 x 6.50 + 5 x 4 x 4.20 = 246.5, times 3.14 / 5.0786516 =
// 152.40. The spans still give 133.08, the total is the mean, 142.74, and over 2.40 the ratio is
// 59.48.
TEST(SlabBarCalculation, ExampleSlabsAsShown) {
    const struct {
        double bed_length, cover_length, divisor;
        const char *from_lengths, *from_spans, *total, *ratio;
    } rows[] = {
        {5.25, 4.20, slab_divisor, " 133.08 ", " 133.08 ", " 133.08 ", " 55.45 "},
        {6.50, 4.20, slab_divisor, " 152.40 ", " 133.08 ", " 142.74 ", " 59.48 "},
        {5.25, 4.20, slab_quick_divisor, " 133.05 ", " 133.05 ", " 133.05 ", " 55.44 "},
        // Without bar lengths the spans alone carry half the mass.
        {0, 0, slab_divisor, " 0.00 ", " 133.08 ", " 66.54 ", " 27.73 "},
    };
    for (const auto& r : rows) {
        SlabBarCalculation c = example(r.bed_length, r.cover_length);
        c.compute_weights(r.divisor);
        c.compute_concrete_volume();
        c.compute_steel_ratio();
        // Totals differ from row to row, so this one names the failing row.
        SCOPED_TRACE(r.total);
        EXPECT_EQ(shown(c.weight_from_bar_lengths), r.from_lengths);
        EXPECT_EQ(shown(c.weight_from_spans), r.from_spans);
        EXPECT_EQ(shown(c.total_weight), r.total);
        EXPECT_EQ(shown(c.concrete_volume), " 2.40 ");
        EXPECT_EQ(shown(c.steel_ratio), r.ratio);
    }
}

TEST(SlabBarCalculation, UnitWeightsFollowTheRule) {
    // Exact equality holds for this order of operations; regrouping the product could change the
    // last bit.
    EXPECT_EQ(SlabBarCalculation::unit_weight(1.6, slab_divisor), 1.6 * 1.6 * 3.14 / 5.0786516);
    SlabBarCalculation c = example(5.25, 4.2);
    // Unequal diameters reveal a swap of bed and cover.
    c.bed_diameter_cm = 1.2;
    c.cover_diameter_cm = 0.8;
    c.compute_weights(slab_quick_divisor);
    EXPECT_EQ(c.bed_unit_weight, 1.2 * 1.2 * 3.14 / 5.08);
    EXPECT_EQ(c.cover_unit_weight, 0.8 * 0.8 * 3.14 / 5.08);
}

TEST(SlabBarCalculation, NoDiametersWeighNothing) {
    SlabBarCalculation c = example(5.25, 4.2);
    // Counts and lengths stay nonzero, so the zero must come from the diameters.
    c.bed_diameter_cm = c.cover_diameter_cm = 0;
    c.compute_weights(slab_divisor);
    EXPECT_EQ(c.total_weight, 0.0);
}

TEST(SlabBarCalculation, ThinSlabRatioComesFromTheUnroundedVolume) {
    SlabBarCalculation c = example(5.25, 4.2);
    // 5 x 4 x 0.0001 = 0.002, which displays as 0.00; dividing by the displayed value would be a
    // division by zero.
    c.thickness = 0.0001;
    c.compute_weights(slab_divisor);
    c.compute_concrete_volume();
    c.compute_steel_ratio();
    EXPECT_EQ(shown(c.concrete_volume), " 0.00 ");
    EXPECT_DOUBLE_EQ(c.steel_ratio, c.total_weight / 0.002);
}

// A simply supported bar is 1.05 times its span: 5.33 gives 5.5965, shown as 5.60. A continuous
// one adds a quarter of each neighbouring span: 5 + 6/4 + 4/4 = 7.50. Zero adds nothing, and
// negatives go through the same sum.
TEST(SlabBarLengths, FromTheContinuity) {
    using namespace slabcalc;
    const struct { double value; const char* text; } rows[] = {
        {simply_supported_bar_length(5), " 5.25 "},
        {simply_supported_bar_length(4), " 4.20 "},
        {simply_supported_bar_length(5.33), " 5.60 "},
        {continuous_bar_length(5, 6), " 6.50 "},
        {continuous_bar_length(5, 6, 4), " 7.50 "},
        {continuous_bar_length(4, 3), " 4.75 "},
        {continuous_bar_length(4, 3.5, 4.5), " 6.00 "},
        {continuous_bar_length(5, 0), " 5.00 "},
        {continuous_bar_length(-2, -4), " -3.00 "},
    };
    for (const auto& r : rows) EXPECT_EQ(numtext::picture(r.value, 1, numtext::Step::Direct), r.text);
}
