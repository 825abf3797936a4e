/*
 * Checks the cantilever slab press against worked results and against empty and blank texts. The
 * cases are built by replacing one text of a common example, so a differing result can be traced
 * to that text. The worked cases share one calculation object, which also shows that a press does
 * not carry over results from the one before.
 */
#include "cantilever_slab_calculation.h"

#include <gtest/gtest.h>

#include <ostream>

// GoogleTest finds this by argument-dependent lookup and prints the four texts when a comparison
// fails.
void PrintTo(const CantileverSlabShown& s, std::ostream* os) {
    *os << '[' << s.concrete_volume << '|' << s.steel_ratio << '|' << s.thorn_mass << '|'
        << s.cover_mass << ']';
}

namespace {

using Texts = CantileverSlabTexts;

// 4 x 1.2 x 0.12 m; thorn bars 6 per metre of 10 mm, cover bars 5 per metre of 8 mm.
Texts example() {
    return {.length = "4", .width = "1.2", .thickness = "0.12",
            .thorn_count = "6", .thorn_diameter = "10", .cover_count = "5", .cover_diameter = "8"};
}

Texts changed(std::string Texts::*field, const char* text) {
    Texts t = example();
    t.*field = text;
    return t;
}

// All four parameters are plain strings, so a swapped pair would still compile; the order is
// volume, ratio, thorn mass, cover mass.
CantileverSlabShown shown(const char* volume, const char* ratio, const char* thorn, const char* cover) {
    return {.concrete_volume = volume, .steel_ratio = ratio, .thorn_mass = thorn, .cover_mass = cover};
}

}  // namespace

TEST(CantileverSlabCalculation, WorkedExamples) {
    // In the example, 24 x 2.52 m = 60.48 m of thorn bar at 0.617 kg/m is 37.32 kg; with 9.48 kg
    // of cover bars over 0.576 m3 that makes 81.24.
    const struct {
        const char* what;
        Texts texts;
        CantileverSlabShown shown;
    } cases[] = {
        // 24 thorn bars of 2 x 1.2 + 0.12 = 2.52 m
        {"example", example(), shown("  0.58  ", "  81.24  ", "  37.32  ", "  9.48  ")},
        {"thicker slab, longer thorn bars", changed(&Texts::thickness, "0.15"),
         shown("  0.72  ", "  65.61  ", "  37.76  ", "  9.48  ")},
        {"thorn bars of 22 mm", changed(&Texts::thorn_diameter, "22"),
         shown("  0.58  ", "  329.36  ", "  180.23  ", "  9.48  ")},
        {"thorn bars of 12 mm weigh 1.04 kg/m", changed(&Texts::thorn_diameter, "12"),
         shown("  0.58  ", "  125.66  ", "  62.90  ", "  9.48  ")},
        {"width with a decimal comma reads 1", changed(&Texts::width, "1,2"),
         shown("  0.48  ", "  81.86  ", "  31.39  ", "  7.90  ")},
        {"zero length: no ratio", changed(&Texts::length, "0"),
         shown("  0.00  ", "", "  0.00  ", "  0.00  ")},
    };
    CantileverSlabCalculation calc;
    for (const auto& c : cases) {
        const CantileverSlabPress p = press(calc, c.texts);
        EXPECT_EQ(p.outcome, CantileverSlabPress::Outcome::Computed) << c.what;
        EXPECT_EQ(p.shown, c.shown) << c.what;
    }
    // The last cases are back at 10 mm, so the slot must have returned from the 1.04 of the 12 mm
    // case.
    EXPECT_DOUBLE_EQ(calc.thorn_unit_weight, 0.617);
}

TEST(CantileverSlabCalculation, AnyEmptyTextStopsAPressBlanksDoNot) {
    for (auto field : {&Texts::length, &Texts::width, &Texts::thickness, &Texts::thorn_count,
                       &Texts::thorn_diameter, &Texts::cover_count, &Texts::cover_diameter}) {
        CantileverSlabCalculation calc;
        EXPECT_EQ(press(calc, changed(field, "")).outcome,
                  CantileverSlabPress::Outcome::MissingInput);
        EXPECT_EQ(calc.cover_unit_weight, 0);  // nothing looked up
        // A single blank passes the check in each field, even in a diameter list, because only a
        // text of length zero counts as missing.
        EXPECT_EQ(press(calc, changed(field, " ")).outcome, CantileverSlabPress::Outcome::Computed);
    }
}
