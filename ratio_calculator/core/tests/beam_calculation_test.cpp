/*
 * Presses the beam calculator with form texts and checks both the formatted results and the
 * numbers left in the calculation object. Most tests start from one worked example and change a
 * few texts. Those that need a clean state create a new calculation for each case, while those
 * about kept values press the same one repeatedly. Together they pin down which inputs stop a
 * press, and what has already been stored by then.
 */
#include "beam_calculation.h"

#include <gtest/gtest.h>

namespace {

// 5 m x 0.25 m x 0.6 m; 2 top bars of 12, 2 bent-up of 16, 3 bottom of 16,
// 7 stirrups per metre of 8.
BeamTexts example() {
    return {.length = "5", .width = "0.25", .height = "0.6",
            .top_count = "2", .bent_count = "2", .bottom_count = "3", .stirrup_count = "7",
            .top_diameter = "12", .bent_diameter = "16", .bottom_diameter = "16", .stirrup_diameter = "8"};
}

// Presses and expects success. EXPECT_EQ does not end the test, so the texts are returned even
// when the outcome is wrong and the caller's comparisons still run.
BeamShown computed(BeamCalculation& calc, const BeamTexts& t) {
    const BeamPress p = press(calc, t);
    EXPECT_EQ(p.outcome, BeamPress::Outcome::Computed);
    return p.shown;
}

}  // namespace

TEST(BeamCalculation, WorkedExampleGroupsAndTexts) {
    BeamCalculation calc;
    const BeamShown shown = computed(calc, example());
    EXPECT_DOUBLE_EQ(calc.top_total_length, 10);
    // 2 bars x 5 m plus a single 0.498 m for the group.
    EXPECT_DOUBLE_EQ(calc.bent_total_length, 10.498);
    EXPECT_DOUBLE_EQ(calc.bottom_total_length, 15);
    // 7 x 5 = 35 stirrups of 1.75 m each.
    EXPECT_DOUBLE_EQ(calc.stirrup_total_length, 61.25);
    EXPECT_DOUBLE_EQ(calc.top_mass, 10.4);  // 12 mm weighs 1.04 kg/m
    EXPECT_DOUBLE_EQ(calc.bent_mass, 16.58684);
    EXPECT_DOUBLE_EQ(calc.bottom_mass, 23.7);
    EXPECT_DOUBLE_EQ(calc.stirrup_mass, 24.19375);
    // The texts are rounded only at the end: 10.4 + 16.58684 + 23.7 = 50.68684 kg shows as 50.69,
    // and divided by 0.75 m3 gives 67.58.
    EXPECT_EQ(shown, (BeamShown{.stirrup_mass = "  24.19  ", .reinforcement_mass = "  50.69  ",
                                .stirrup_ratio = "  32.26  ", .reinforcement_ratio = "  67.58  ",
                                .total_mass = "  74.88  ", .concrete_volume = "  0.75  ",
                                .steel_ratio = "  99.84  "}));
}

TEST(BeamCalculation, BentUpAllowanceIsAddedOncePerGroup) {
    BeamCalculation calc;
    BeamTexts t = example();
    t.bent_count = "3";
    const BeamShown shown = computed(calc, t);
    // The third bar adds exactly 5 m to the 10.498 m of the example; an allowance per bar would
    // add more. At 1.58 kg/m that is 7.9 kg, which takes the reinforcement from 50.69 to 58.59.
    EXPECT_DOUBLE_EQ(calc.bent_total_length, 15.498);
    EXPECT_EQ(shown.reinforcement_mass, "  58.59  ");
    EXPECT_EQ(shown.total_mass, "  82.78  ");
    EXPECT_EQ(shown.reinforcement_ratio, "  78.12  ");
    EXPECT_EQ(shown.steel_ratio, "  110.37  ");
}

TEST(BeamCalculation, AnEmptyRequiredTextStopsThePressButTheDimensionsAreTaken) {
    // Pointers to members let one loop blank each required text in turn.
    std::string BeamTexts::*required[] = {
        &BeamTexts::top_count, &BeamTexts::bent_count, &BeamTexts::bottom_count,
        &BeamTexts::stirrup_count, &BeamTexts::top_diameter, &BeamTexts::bent_diameter,
        &BeamTexts::bottom_diameter, &BeamTexts::stirrup_diameter};
    for (auto field : required) {
        // A new object for each field, so the unit weight checked below starts at 0 and stays
        // there only if the press stops before the lookup.
        BeamCalculation calc;
        BeamTexts t = example();
        t.*field = "";
        t.length = "4";
        EXPECT_EQ(press(calc, t).outcome, BeamPress::Outcome::MissingInput);
        // 4 x 0.25 x 0.6, from the changed length, although the press was stopped.
        EXPECT_DOUBLE_EQ(calc.concrete_volume, 0.6);
        EXPECT_EQ(calc.stirrup_unit_weight, 0);
    }
}

TEST(BeamCalculation, AnEmptyDimensionKeepsTheLastDimensions) {
    BeamCalculation calc;
    const BeamShown first = computed(calc, example());
    for (auto field : {&BeamTexts::length, &BeamTexts::width, &BeamTexts::height}) {
        BeamTexts t = example();
        t.*field = "";
        EXPECT_EQ(computed(calc, t), first);
    }
    BeamTexts t = example();
    t.length = "10";
    // Stores a length of 10, so the volume becomes 10 x 0.25 x 0.6 = 1.5 m3; the next press has to
    // show that same volume.
    computed(calc, t);
    t.length = "";
    t.width = "7";  // ignored: the three are taken together or not at all
    EXPECT_EQ(computed(calc, t).concrete_volume, "  1.50  ");
}

TEST(BeamCalculation, WithoutAVolumeTheRatiosShowEmpty) {
    struct Case { const char* what; BeamTexts texts; const char* volume; const char* stirrups; };
    BeamTexts comma = example();
    comma.width = "0,25";  // reads as 0
    // With one dimension empty on a new object, none of the three is taken. Length and height stay
    // 0 too, so this case has no stirrup mass, unlike the one with the comma.
    BeamTexts never = example();
    never.height = "";
    const Case cases[] = {
        {"comma as decimal sign", comma, "  0.00  ", "  17.28  "},
        {"volume never set", never, "  0.00  ", "  0.00  "},
    };
    // In the comma case only the width is 0: 35 stirrups of 1.25 m at 0.395 kg/m still weigh 17.28
    // kg.
    for (const Case& c : cases) {
        BeamCalculation calc;
        const BeamShown s = computed(calc, c.texts);
        EXPECT_EQ(s.concrete_volume, c.volume) << c.what;
        EXPECT_EQ(s.stirrup_mass, c.stirrups) << c.what;
        EXPECT_EQ(s.steel_ratio, "") << c.what;
        EXPECT_EQ(s.stirrup_ratio, "") << c.what;
        EXPECT_EQ(s.reinforcement_ratio, "") << c.what;
    }
}

TEST(BeamCalculation, CountsAreReadStrictly) {
    // The field bad holds the count that the press must name, or nothing when the counts are
    // acceptable. With two bad counts, as in "abc" and "x", the top one is reported.
    struct Case { const char* top; const char* bent; const char* bottom; const char* stirrups;
                  std::optional<BeamCount> bad; };
    const Case cases[] = {
        {" 2 ", "2", "3", "7", std::nullopt},
        {"2", "2 bars", "3", "7", BeamCount::Bent},
        {"abc", "2", "x", "7", BeamCount::Top},
        {"2", "2", "3", "   ", BeamCount::Stirrups},  // blanks are not empty
        {"2", "2", "3,5", "7", BeamCount::Bottom},
    };
    for (const Case& c : cases) {
        BeamCalculation calc;
        BeamTexts t = example();
        t.top_count = c.top;
        t.bent_count = c.bent;
        t.bottom_count = c.bottom;
        t.stirrup_count = c.stirrups;
        const BeamPress p = press(calc, t);
        if (c.bad) {
            EXPECT_EQ(p.outcome, BeamPress::Outcome::BadCount) << c.top << '|' << c.bent;
            EXPECT_EQ(p.bad_count, *c.bad) << c.top << '|' << c.bent;
            // Still 0, so a bad count stops the press before any top bar weight is stored.
            EXPECT_EQ(calc.top_unit_weight, 0);
        } else {
            EXPECT_EQ(p.outcome, BeamPress::Outcome::Computed);
        }
    }
    BeamCalculation calc;
    BeamTexts t = example();
    t.top_count = "2.5";  // used as it is
    computed(calc, t);
    // 2.5 bars x 5 m x 1.04 kg/m; rounding the count to 2 or 3 would give 10.4 or 15.6.
    EXPECT_DOUBLE_EQ(calc.top_mass, 13);
}

TEST(BeamCalculation, UnitWeightSlotsFollowTheLists) {
    BeamCalculation calc;
    BeamTexts t = example();
    computed(calc, t);
    EXPECT_EQ(calc.bent_unit_weight, calc.bottom_unit_weight);  // same diameter, own slots
    t.bent_diameter = "38";
    computed(calc, t);
    // Only the bent-up list changed, so its slot moves to the 38 mm weight while the bottom slot
    // keeps that of 16 mm.
    EXPECT_EQ(calc.bent_unit_weight, 8.9);
    EXPECT_EQ(calc.bottom_unit_weight, 1.58);
}

TEST(BeamCalculation, EnormousInputsShowEmptyTexts) {
    BeamCalculation calc;
    BeamTexts t = example();
    // 1e400 lies beyond the largest double, about 1.8e308, whereas 1e308 below still fits in one.
    // Results that are no longer finite must give empty texts, not a printed infinity.
    t.length = "1e400";
    t.bottom_count = "1e308";
    const BeamShown s = computed(calc, t);
    EXPECT_EQ(s.concrete_volume, "");
    EXPECT_EQ(s.steel_ratio, "");
    EXPECT_EQ(s.total_mass, "");
}
