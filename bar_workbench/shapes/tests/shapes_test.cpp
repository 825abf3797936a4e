// Cutting lengths worked by hand from the standard's table of shapes.
#include "shapes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using shapes::Input;
using shapes::LengthRule;

struct Case {
    const char* code;
    int d;
    std::array<double, 5> dims;
    double exact;          // along the bar, before rounding
    long long rounded25;   // up to the next 25 mm
    long long rounded0;    // up to the next mm
};

// r = 2d up to 16 mm, 3.5d from 20 mm (87 for 25 mm).
const Case cases[] = {
    {"00", 12, {3000}, 3000, 3000, 3000},
    {"0", 16, {2990}, 2990, 3000, 2990},
    {"01", 20, {12000}, 12000, 12000, 12000},
    {"11", 12, {500, 300}, 776, 800, 776},           // 800 - 0.5*24 - 12
    {"11", 20, {600, 400}, 945, 950, 945},           // 1000 - 35 - 20
    {"12", 16, {1000, 800, 200}, 1694.8, 1700, 1695},  // 1800 - 0.43*200 - 1.2*16
    {"13", 10, {400, 200, 400}, 898, 900, 898},      // 400 + 0.57*200 + 400 - 16
    {"21", 16, {300, 1500, 300}, 2036, 2050, 2036},  // 2100 - 32 - 32
    {"21", 25, {500, 2000, 500}, 2863, 2875, 2863},  // 3000 - 87 - 50
    {"21", 8, {150, 900, 150}, 1168, 1175, 1168},    // 1200 - 16 - 16
    {"26", 20, {1000, 400, 1500, 300}, 2900, 2900, 2900},
    {"31", 12, {300, 400, 500, 300}, 1428, 1450, 1428},  // 1500 - 36 - 36
    {"31", 32, {600, 800, 800, 600}, 2536, 2550, 2536},  // 2800 - 168 - 96
    {"33", 16, {1000, 300, 200}, 2846, 2850, 2846},      // 2000 + 510 + 400 - 64
    {"41", 12, {200, 300, 1000, 300, 200}, 1904, 1925, 1904},  // 2000 - 48 - 48
    {"41", 20, {300, 500, 2000, 500, 300}, 3380, 3400, 3380},  // 3600 - 140 - 80
    {"51", 8, {400, 200, 100}, 1320, 1325, 1320},    // 1400 - 40 - 40
    {"51", 10, {500, 250, 120}, 1640, 1650, 1640},   // 1740 - 50 - 50
    {"63", 10, {300, 200, 120}, 1320, 1325, 1320},   // 1440 - 60 - 60
    {"75", 12, {500, 300}, 1833.0972, 1850, 1834},   // pi*(500-12) + 300
    {"77", 10, {500, 80, 10}, 15393.804, 15400, 15394},  // pitch <= A/5: C*pi*(A-d)
    {"77", 10, {500, 150, 10}, 15466.7127, 15475, 15467},  // steeper: along the helix
};

TEST(Shapes, LengthsFromTheStandardsTable) {
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " d" + std::to_string(c.d));
        const Input in{c.code, c.d, c.dims, 0};
        const auto r25 = shapes::cutting_length(in);
        ASSERT_TRUE(r25.ok) << r25.why;
        EXPECT_NEAR(r25.exact_mm, c.exact, 1e-3);
        EXPECT_EQ(r25.length_mm, c.rounded25);
        EXPECT_EQ(shapes::cutting_length(in, LengthRule::Standard, 0).length_mm, c.rounded0);
    }
}

TEST(Shapes, PlainSumAddsTheLegsWithoutDeductions) {
    struct P { const char* code; int d; std::array<double, 5> dims; long long exact; };
    const P plain[] = {
        {"11", 12, {500, 300}, 800},
        {"12", 16, {1000, 800, 200}, 1800},  // the radius is no leg
        {"13", 10, {400, 200, 400}, 1000},
        {"21", 25, {500, 2000, 500}, 3000},
        {"26", 20, {1000, 400, 1500, 300}, 2900},  // the offset is no leg
        {"41", 12, {200, 300, 1000, 300, 200}, 2000},
        {"51", 8, {400, 200, 100}, 1400},
        {"63", 10, {300, 200, 120}, 1440},
    };
    for (const P& c : plain) {
        SCOPED_TRACE(c.code);
        const auto r = shapes::cutting_length({c.code, c.d, c.dims, 0}, LengthRule::PlainSum, 0);
        ASSERT_TRUE(r.ok) << r.why;
        EXPECT_NEAR(r.exact_mm, c.exact, 1e-9);
        EXPECT_EQ(r.length_mm, c.exact);
    }
}

TEST(Shapes, TypedLengths) {
    auto r = shapes::cutting_length({"99", 16, {}, 2345});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.length_mm, 2350);
    EXPECT_EQ(shapes::cutting_length({"99", 16, {}, 2345}, LengthRule::Standard, 0).length_mm, 2345);
    r = shapes::cutting_length({"01", 12, {}, 6000});  // stock length typed, not as A
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.length_mm, 6000);
    EXPECT_FALSE(shapes::cutting_length({"99", 16, {1000, 500}, 0}).ok);
}

TEST(Shapes, ShortLegsWarnButNeverRefuse) {
    struct W { const char* code; int d; std::array<double, 5> dims; size_t warnings; const char* letter; };
    const W cases[] = {
        {"11", 12, {100, 300}, 1, "A"},             // P = 125 for 12 mm
        {"11", 12, {125, 125}, 0, ""},
        {"21", 16, {300, 150, 300}, 1, "B"},        // under 10d = 160: less than 4d straight
        {"21", 16, {300, 160, 300}, 0, ""},
        {"21", 25, {300, 320, 300}, 1, "B"},        // under 13d = 325
        {"21", 25, {300, 325, 300}, 0, ""},
        {"21", 20, {180, 1000, 500}, 1, "A"},       // P = 190 for 20 mm
        {"41", 12, {200, 300, 1000, 300, 100}, 1, "E"},
        {"51", 10, {500, 250, 100}, 1, "C"},        // hook shorter than P = 120
        {"12", 16, {250, 1000, 200}, 1, "A"},       // A < R + 6d = 296
        {"12", 16, {1000, 120, 10}, 2, "B"},        // B < P = 130, and R under r = 32
        {"13", 10, {140, 200, 400}, 1, "A"},        // A < B/2 + 5d = 150 (P is 120)
        {"13", 10, {150, 200, 400}, 0, ""},
        {"33", 16, {200, 300, 200}, 2, "C"},        // C < B/2 + 5d = 230; A < 12d + 30 = 222
        {"00", 8, {50}, 0, ""},
    };
    for (const W& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.dims[0]));
        const auto r = shapes::cutting_length({c.code, c.d, c.dims, 0});
        EXPECT_TRUE(r.ok) << r.why;
        ASSERT_EQ(r.warnings.size(), c.warnings);
        if (c.warnings) EXPECT_NE(r.warnings[0].find(std::string("البعد ") + c.letter), std::string::npos) << r.warnings[0];
    }
}

TEST(Shapes, RefusalsSayWhy) {
    const Input bad[] = {
        {"14", 12, {500, 300}, 0},          // not a shape kept here
        {"", 12, {500}, 0},
        {"21", 12, {500, 0, 300}, 0},       // B missing
        {"11", 0, {500, 300}, 0},           // no diameter
        {"11", 12, {500, -300}, 0},
        {"11", 12, {NAN, 300}, 0},
        {"11", 12, {1e12, 300}, 0},
        {"11", 8, {5, 5}, 0},               // nothing left after the bend
    };
    for (const Input& in : bad) {
        SCOPED_TRACE(in.code);
        const auto r = shapes::cutting_length(in);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.why.empty());
        EXPECT_EQ(r.length_mm, 0);
    }
    EXPECT_NE(shapes::cutting_length(bad[2]).why.find("B"), std::string::npos);
}

TEST(Shapes, CodesAndLetters) {
    const std::pair<const char*, const char*> codes[] = {
        {"0", "00"}, {"00", "00"}, {" 11 ", "11"}, {"\xd9\xa2\xd9\xa1", "21"} /* Arabic-Indic 21 */,
        {"1", "01"}, {"14", ""}, {"011", ""}, {"A1", ""}, {"", ""}, {"99", "99"},
    };
    for (const auto& [typed, normal] : codes) EXPECT_EQ(shapes::normal_code(typed), normal) << typed;
    for (const char* c : {"00", "01", "11", "12", "13", "21", "26", "31", "33", "41", "51", "63", "75", "77", "99"})
        EXPECT_TRUE(shapes::known(c)) << c;
    EXPECT_EQ(shapes::letters("41"), "ABCDE");
    EXPECT_EQ(shapes::letters("51"), "ABC");
    EXPECT_EQ(shapes::letters("99"), "");
    EXPECT_EQ(shapes::needed_letters("26"), "ABC");
}

// The standard's table of the bar sizes: the minimum scheduling radius r
// and the minimum end projection P (general bends, at least 5d straight).
TEST(Shapes, RadiusAndEndProjectionByTheStandardsTable) {
    struct Row { int d; double r, p; };
    const Row table[] = {{6, 12, 110},  {8, 16, 115},  {10, 20, 120},  {12, 24, 125},  {16, 32, 130},
                         {20, 70, 190}, {25, 87, 240}, {32, 112, 305}, {40, 140, 380}, {50, 175, 475}};
    for (const Row& row : table) {
        EXPECT_EQ(shapes::minimum_radius_mm(row.d), row.r) << row.d;
        EXPECT_EQ(shapes::minimum_end_projection_mm(row.d), row.p) << row.d;
    }
    // Other sizes: never less than a smaller size's, and at least the bend
    // and 5d of straight.
    for (int d = 2; d <= 60; ++d) {
        SCOPED_TRACE(d);
        EXPECT_GE(shapes::minimum_radius_mm(d), shapes::minimum_radius_mm(d - 1));
        EXPECT_GE(shapes::minimum_end_projection_mm(d), shapes::minimum_end_projection_mm(d - 1));
        EXPECT_GE(shapes::minimum_end_projection_mm(d), shapes::minimum_radius_mm(d) + 6.0 * d);
    }
    const std::pair<int, double> between[] = {{14, 130}, {17, 165}, {22, 210}};
    for (const auto& [d, p] : between) EXPECT_EQ(shapes::minimum_end_projection_mm(d), p) << d;
    EXPECT_EQ(shapes::minimum_end_projection_mm(0), 0);
}

}  // namespace
