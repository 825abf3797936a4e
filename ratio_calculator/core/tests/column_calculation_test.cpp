/*
 * Presses the column calculator in both of its modes and compares the seven result texts, along
 * with some lengths and masses behind them. Two sets of texts, with and without a second bar
 * group, serve as starting points. Several tests press one calculation object repeatedly, because
 * the volume is kept between presses and the second group must disappear when its toggle goes off.
 * A table covers which empty texts stop a press in each mode.
 */
#include "column_calculation.h"

#include <gtest/gtest.h>

#include <ostream>

namespace ratio {
// Found by argument lookup, so a failing comparison prints the texts.
void PrintTo(const MemberShown& s, std::ostream* os) {
    *os << '[' << s.stirrup_mass << '|' << s.reinforcement_mass << '|' << s.stirrup_ratio << '|'
        << s.reinforcement_ratio << '|' << s.total_mass << '|' << s.concrete_volume << '|'
        << s.steel_ratio << ']';
}
}  // namespace ratio

namespace {

// 0.3 x 0.5 x 3 m; 6 main bars of 16 mm; 6 stirrups per metre of 8 mm.
ColumnTexts example() {
    // Members not named here take their defaults: empty second group texts and the toggle off.
    return {.length = "0.3", .width = "0.5", .height = "3",
            .main_count = "6", .stirrup_count = "6",
            .main_diameter = "16", .stirrup_diameter = "8"};
}

// The same with different diameters on: 2 more bars of 12 mm.
ColumnTexts two_diameters() {
    ColumnTexts t = example();
    t.different_diameters = true;
    t.second_count = "2";
    t.second_diameter = "12";
    return t;
}

// 6 bars of 3 + 1 = 4 m make 24 m, at 1.58 kg/m 37.92 kg; 27.9 m of stirrups at 0.395 kg/m weigh
// 11.0205 kg. The sum, 48.9405 kg over 0.45 m3, gives 108.76.
const ColumnShown example_shown{
    .stirrup_mass = "  11.02  ", .reinforcement_mass = "  37.92  ", .stirrup_ratio = "  24.49  ",
    .reinforcement_ratio = "  84.27  ", .total_mass = "  48.94  ", .concrete_volume = "  0.45  ",
    .steel_ratio = "  108.76  "};

// Lets the test go on after a wrong outcome, so a failure also shows the texts that came back.
ColumnShown computed(ColumnCalculation& calc, const ColumnTexts& t) {
    const ColumnPress p = press(calc, t);
    EXPECT_EQ(p.outcome, ColumnPress::Outcome::Computed);
    return p.shown;
}

}  // namespace

TEST(ColumnCalculation, WorkedExampleLengthsAndTexts) {
    ColumnCalculation calc;
    EXPECT_EQ(computed(calc, example()), example_shown);
    EXPECT_DOUBLE_EQ(calc.main_total_length, 24);
    EXPECT_DOUBLE_EQ(calc.main_mass, 37.92);
    EXPECT_DOUBLE_EQ(calc.stirrup_total_length, 27.9);  // 18 stirrups of 1.55 m: less 0.05, not plus
    EXPECT_DOUBLE_EQ(calc.stirrup_mass, 11.0205);
}

TEST(ColumnCalculation, TheModesOneAfterAnother) {
    // One object for all four presses, and their order matters: the last one has the toggle off
    // right after two presses that filled the second group.
    ColumnCalculation calc;
    ColumnTexts other_main = two_diameters();
    // The main bars drop to 24.96 kg; with 2 x 4 m x 1.04 = 8.32 kg of second bars the
    // reinforcement is 33.28 kg.
    other_main.main_diameter = "12";  // 24 m x 1.04 kg/m
    ColumnTexts off_again = two_diameters();
    off_again.different_diameters = false;
    const struct {
        const char* what;
        ColumnTexts texts;
        ColumnShown shown;
    } presses[] = {
        {"one diameter", example(), example_shown},
        {"second group of 2 x 12 mm", two_diameters(),
         {.stirrup_mass = "  11.02  ", .reinforcement_mass = "  46.24  ",
          .stirrup_ratio = "  24.49  ", .reinforcement_ratio = "  102.76  ",
          .total_mass = "  57.26  ", .concrete_volume = "  0.45  ", .steel_ratio = "  127.25  "}},
        {"another main diameter with the second group", other_main,
         {.stirrup_mass = "  11.02  ", .reinforcement_mass = "  33.28  ",
          .stirrup_ratio = "  24.49  ", .reinforcement_ratio = "  73.96  ",
          .total_mass = "  44.30  ", .concrete_volume = "  0.45  ", .steel_ratio = "  98.45  "}},
        {"toggle off, second group still typed", off_again, example_shown},
    };
    for (const auto& p : presses) EXPECT_EQ(computed(calc, p.texts), p.shown) << p.what;
    // The second count is still typed as 2, so this 0 comes from the toggle and not from an empty
    // text.
    EXPECT_DOUBLE_EQ(calc.second_total_length, 0);
}

TEST(ColumnCalculation, DimensionsAreReadOnEveryPressTheVolumeOnlyWithAllThree) {
    ColumnCalculation calc;
    // Stores the volume of 0.45 m3 that the next press has to fall back on.
    computed(calc, example());
    ColumnTexts t = example();
    t.height = "";  // reads as 0 while the volume stays 0.45: bars of 1.0 m, no stirrups
    // 6 bars of 1.0 m at 1.58 kg/m weigh 9.48 kg, and over the kept 0.45 m3 that is 21.07.
    EXPECT_EQ(computed(calc, t),
              (ColumnShown{.stirrup_mass = "  0.00  ", .reinforcement_mass = "  9.48  ",
                           .stirrup_ratio = "  0.00  ", .reinforcement_ratio = "  21.07  ",
                           .total_mass = "  9.48  ", .concrete_volume = "  0.45  ",
                           .steel_ratio = "  21.07  "}));

    // A press that stops at an empty count has replaced the volume all the same.
    t = example();
    // Twice the example's length doubles the volume, so a value left from the presses above could
    // not pass.
    t.length = "0.6";
    t.main_count = "";
    EXPECT_EQ(press(calc, t).outcome, ColumnPress::Outcome::MissingInput);
    EXPECT_DOUBLE_EQ(calc.concrete_volume, 0.9);
}

TEST(ColumnCalculation, WithoutAVolumeTheRatiosAreEmpty) {
    // An empty length leaves the initial volume of 0, while the other two texts read as 0 and make
    // the product 0.
    for (const char* length : {"", "0,3", "abc"}) {  // never set, or 0
        ColumnCalculation calc;
        ColumnTexts t = example();
        t.length = length;
        // The length reads 0: 18 stirrups of 0.95 m.
        EXPECT_EQ(computed(calc, t),
                  (ColumnShown{.stirrup_mass = "  6.75  ", .reinforcement_mass = "  37.92  ",
                               .total_mass = "  44.67  ", .concrete_volume = "  0.00  "}))
            << length;
    }
}

TEST(ColumnCalculation, WhichEmptyTextsStopAPress) {
    const struct {
        std::string ColumnTexts::*field;
        bool different_diameters;
        bool stops;
    } cases[] = {
        {&ColumnTexts::main_count, false, true},
        {&ColumnTexts::stirrup_count, false, true},
        {&ColumnTexts::main_diameter, false, true},
        {&ColumnTexts::stirrup_diameter, false, true},
        {&ColumnTexts::second_count, false, false},
        {&ColumnTexts::second_diameter, false, false},
        {&ColumnTexts::main_count, true, false},  // counts read as 0 in this mode
        {&ColumnTexts::stirrup_count, true, false},
        {&ColumnTexts::second_count, true, false},
        {&ColumnTexts::main_diameter, true, true},
        {&ColumnTexts::stirrup_diameter, true, true},
        {&ColumnTexts::second_diameter, true, true},
    };
    for (const auto& c : cases) {
        ColumnCalculation calc;
        // Starts with all texts filled in both modes, so the one blanked below is the only
        // possible reason to stop.
        ColumnTexts t = two_diameters();
        t.different_diameters = c.different_diameters;
        t.*c.field = "";
        const ColumnPress p = press(calc, t);
        // The message gives the row's index as the distance from the start of the array. That
        // works because c is a reference into cases; a copy would have an unrelated address.
        EXPECT_EQ(p.outcome == ColumnPress::Outcome::MissingInput, c.stops)
            << (c.different_diameters ? "two diameters, case " : "one diameter, case ")
            << (&c - cases);
    }
}

TEST(ColumnCalculation, CountsAreReadByTheirLeadingNumber) {
    ColumnCalculation calc;
    ColumnTexts t = two_diameters();
    // Allowed to be empty because the toggle is on: it reads as 0, and the main bars weigh
    // nothing.
    t.main_count = "";
    t.second_count = "2 bars";
    t.stirrup_count = "6,5";
    const ColumnShown s = computed(calc, t);
    // Only the second group is left: "2 bars" reads as 2, so 2 x 4 m x 1.04 kg/m. The stirrup text
    // "6,5" reads as 6 and gives the same mass as the example.
    EXPECT_EQ(s.reinforcement_mass, "  8.32  ");
    EXPECT_EQ(s.stirrup_mass, "  11.02  ");
}
