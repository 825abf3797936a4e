#include "beam_bar_calculation.h"

#include <gtest/gtest.h>

namespace {

// The worked beam: 5 m span, 0.25 x 0.6 m, supports 0.3 m; 4 straight and
// 2 bent-up bars of 16 mm, 2 top bars of 12 mm, 7 stirrups per metre of 8 mm.
BeamBoxes worked_beam() {
    BeamBoxes b;
    b.length = "5";
    b.width = "0.25";
    b.height = "0.6";
    b.support_b1 = "0.3";
    b.support_b2 = "0.3";
    b.straight_count = "4";
    b.straight_diameter = "16";
    b.bent_count = "2";
    b.bent_diameter = "16";
    b.top_count = "2";
    b.top_diameter = "12";
    b.stirrup_count = "7";
    b.stirrup_diameter = "8";
    return b;
}

// Bar lengths, then weights over the lengths as the boxes show them, then
// the ratio over the volume as shown: the order the form runs them in.
struct Shown {
    BarLengthTexts lengths;
    WeightTexts weights;
    std::string ratio;
};
Shown run(BeamBarCalculation& calc, BeamBoxes boxes) {
    Shown r;
    r.lengths = calc.compute_bar_lengths(boxes);
    boxes.straight_bar_length = r.lengths.straight;
    boxes.bent_bar_length = r.lengths.bent;
    r.weights = calc.compute_weights(boxes);
    r.ratio = calc.update_steel_ratio(r.weights.concrete_volume);
    return r;
}

}  // namespace

TEST(BeamBarCalculation, WorkedBeam) {
    BeamBarCalculation calc;
    const Shown r = run(calc, worked_beam());
    EXPECT_EQ(r.lengths.straight, " 5.88 ");
    EXPECT_EQ(r.lengths.bent, " 6.10 ");
    EXPECT_EQ(r.weights.stirrup_length, " 1.75 ");
    EXPECT_EQ(r.weights.main_mass, " 67.65 ");
    EXPECT_EQ(r.weights.stirrup_mass, " 24.47 ");
    EXPECT_EQ(r.weights.total_mass, "92.12");
    EXPECT_EQ(r.weights.concrete_volume, " 0.75 ");
    EXPECT_EQ(r.ratio, " 122.82 ");
}

TEST(BeamBarCalculation, MassesUseTheBarLengthsAsShown) {
    BeamBarCalculation calc;
    BeamBoxes b = worked_beam();
    b.straight_bar_length = " 5.88 ";
    b.bent_bar_length = " 6.10 ";
    calc.compute_weights(b);
    EXPECT_DOUBLE_EQ(calc.straight_bar_length, 5.88);
    EXPECT_DOUBLE_EQ(calc.bent_bar_length, 6.10);
    // An overtyped length is weighed as typed; letters after it are ignored.
    b.straight_bar_length = "10m";
    calc.compute_weights(b);
    EXPECT_DOUBLE_EQ(calc.straight_bar_length, 10);
    EXPECT_DOUBLE_EQ(calc.top_mass, (2 * 10.0) * calc.top_unit_weight);
}

TEST(BeamBarCalculation, BarLengthEdges) {
    const struct {
        const char *length, *width, *b1, *b2;
        const char *straight, *bent;
    } rows[] = {
        {"5", "", "0.3", "0.3", " 5.88 ", " 5.88 "},   // no width: both lengths alike
        {"5", "abc", "0.3", "0.3", " 5.88 ", " 5.88 "},
        {"", "", "", "", " 0.00 ", " 0.00 "},
        {"6", "0.3", "", "0.4", " 6.72 ", " 6.98 "},
        {"1e400", "0.25", "0.3", "0.3", "", ""},         // too large to show
    };
    for (const auto& r : rows) {
        BeamBarCalculation calc;
        BeamBoxes b;
        b.length = r.length;
        b.width = r.width;
        b.support_b1 = r.b1;
        b.support_b2 = r.b2;
        const auto got = calc.compute_bar_lengths(b);
        EXPECT_EQ(got.straight, r.straight) << r.length << " " << r.width;
        EXPECT_EQ(got.bent, r.bent) << r.length << " " << r.width;
    }
}

TEST(BeamBarCalculation, DiametersOutsideTheListAndLetters) {
    BeamBarCalculation calc;
    BeamBoxes b = worked_beam();
    b.straight_bar_length = " 5.88 ";
    b.bent_bar_length = " 6.10 ";
    b.straight_diameter = "14";
    b.bent_diameter = "ab";
    b.top_diameter = "12mm";
    calc.compute_weights(b);
    EXPECT_NEAR(calc.straight_mass, 4 * 5.88 * (1.96 * 3.17 / 5.0786516), 1e-12);
    EXPECT_EQ(calc.bent_mass, 0.0);
    EXPECT_NEAR(calc.top_unit_weight, 1.44 * 3.17 / 5.0786516, 1e-15);
}

TEST(BeamBarCalculation, RatioIsKeptOverAVolumeThatShowsAsZero) {
    BeamBarCalculation calc;
    EXPECT_EQ(calc.update_steel_ratio(" 0.00 "), " 0.00 ");  // none computed yet
    run(calc, worked_beam());

    const struct { const char* height; const char* volume; } rows[] = {
        {"", " 0.00 "},      // no height
        {"0.003", " 0.00 "}, // 0.00375 m3 rounds to zero
        {"1e400", ""},       // a volume too large to show reads as nothing
    };
    for (const auto& r : rows) {
        BeamBoxes b = worked_beam();
        b.height = r.height;
        const Shown again = run(calc, b);
        EXPECT_EQ(again.weights.concrete_volume, r.volume) << r.height;
        EXPECT_EQ(again.ratio, " 122.82 ") << r.height;
    }
    // A volume that shows as a hundredth divides by the unrounded volume.
    BeamBoxes b = worked_beam();
    b.height = "0.008";
    const Shown small = run(calc, b);
    EXPECT_EQ(small.weights.concrete_volume, " 0.01 ");
    EXPECT_DOUBLE_EQ(calc.steel_ratio, calc.total_mass() / (5 * 0.25 * 0.008));
}

TEST(BeamBarCalculation, EmptyFormStillShowsItsStirrupAllowance) {
    BeamBarCalculation calc;
    const WeightTexts w = calc.compute_weights({});
    EXPECT_EQ(w.stirrup_length, " 0.05 ");
    EXPECT_EQ(w.main_mass, " 0.00 ");
    EXPECT_EQ(w.total_mass, "0.00");
    EXPECT_EQ(w.concrete_volume, " 0.00 ");
}

TEST(AdjacentSpans, WorkedBeam) {
    const BeamBoxes b = worked_beam();
    const auto one = one_adjacent_span(b, "4");
    ASSERT_TRUE(one);
    EXPECT_EQ(one->straight, " 5.88 ");
    EXPECT_EQ(one->bent, " 7.10 ");

    const struct { const char *first, *second, *bent; } rows[] = {
        {"4", "6", " 8.85 "},
        {"", "", " 6.35 "},     // still a length: L + W + B1 + B2 + 0.83 H
        {"abc", "6x", " 7.85 "}, // letters count as 0, a leading number is read
    };
    for (const auto& r : rows)
        EXPECT_EQ(two_adjacent_spans(b, r.first, r.second), r.bent) << r.first << " " << r.second;
}

TEST(AdjacentSpans, OneSpanTakesOnlyAWholeNumber) {
    const BeamBoxes b = worked_beam();
    for (const char* text : {"", "abc", "4m", "4 5", "1,5"})
        EXPECT_FALSE(one_adjacent_span(b, text)) << '"' << text << '"';
    const auto padded = one_adjacent_span(b, "  4  ");
    ASSERT_TRUE(padded);
    EXPECT_EQ(padded->bent, " 7.10 ");
}
