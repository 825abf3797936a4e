#include "numtext.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <vector>

using numtext::leading_number;
using numtext::picture;
using numtext::Step;
using numtext::strict_number;

namespace {

struct Leading { const char* text; double value; };

const std::vector<Leading> leading_cases = {
    {"", 0},            {"abc", 0},          {"5.25m", 5.25},    {"1,5", 1},
    {" 5.25 ", 5.25},   {"\t5\n.2 5", 5.25}, {"1 2 3", 123},     {"- 5", -5},
    {"+7", 7},          {"-.5", -0.5},       {".5", 0.5},        {"5.", 5},
    {".", 0},           {"-", 0},            {"1.2.3", 1.2},     {"2e3", 2000},
    {"2E-1x", 0.2},     {"1D2", 100},        {"1d+2", 100},      {"5e", 5},
    {"5e+", 5},         {"e5", 0},           {"0,25", 0},        {"12abc", 12},
    {"1e-400", 0},
};

TEST(LeadingNumber, ReadsTheNumberATextBeginsWith) {
    for (const auto& c : leading_cases)
        EXPECT_DOUBLE_EQ(leading_number(c.text), c.value) << '"' << c.text << '"';
}

TEST(LeadingNumber, EnormousNumbersReadAsInfinity) {
    EXPECT_EQ(leading_number("1e400"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(leading_number("-9e999999999999999999999"), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(leading_number("0.0000001e-400"), 0.0);
}

// Arabic users type Arabic-Indic or Extended Arabic-Indic digits and the
// Arabic decimal separator; both readings take them as 0-9 and the period.
struct Both { const char* text; std::optional<double> leading, strict; };

const std::vector<Both> arabic_cases = {
    {"٥", 5, 5},
    {"٥٫٢٥", 5.25, 5.25},
    {"٠١٢٣٤٥٦٧٨٩", 123456789, 123456789},
    {"۰۱۲۳۴۵۶۷۸۹", 123456789, 123456789},  // Extended Arabic-Indic
    {"۴٫۵", 4.5, 4.5},
    {" ١٢ م", 12, {}},                    // a unit after the number
    {"٣٫١٫٤", 3.1, {}},                    // a second separator ends it
    {"٢e٣", 2000, 2000},                   // mixed with Latin exponent
    {"-٫٥", -0.5, -0.5},
    {"1٬5", 1, {}},                        // the thousands separator is no period
    {"\u2212\uFF13\uFF0E\uFF15", -3.5, -3.5},  // minus sign, full-width digits and period
    {"1\u2009000", 1000, {}},             // a thin blank is a blank
    {"\u2009\u0667\u3000", 7, 7},
    {"\xD9", 0, {}},                       // broken UTF-8 is no digit
    {"5\xD9\xA5", 55, 55},
    {"5\xD9", 5, {}},
    {"5\xE0\x99\xA5", 5, {}},                // an overlong form of a digit is no digit
};

TEST(ArabicDigits, ReadAsTheirLatinDigitsInBothReadings) {
    for (const auto& c : arabic_cases) {
        EXPECT_DOUBLE_EQ(leading_number(c.text), *c.leading) << '"' << c.text << '"';
        const auto got = strict_number(c.text);
        ASSERT_EQ(got.has_value(), c.strict.has_value()) << '"' << c.text << '"';
        if (got) EXPECT_DOUBLE_EQ(*got, *c.strict) << '"' << c.text << '"';
    }
}

struct Strict { const char* text; std::optional<double> value; };

const std::vector<Strict> strict_cases = {
    {"5", 5},         {" 5.25 ", 5.25},  {"\t-3\t", -3},   {"+2", 2},
    {".5", 0.5},      {"5.", 5},         {"1e3", 1000},    {"1D-2", 0.01},
    {"", {}},         {"   ", {}},       {"5 m", {}},      {"5m", {}},
    {"1,5", {}},      {"1 5", {}},       {"- 5", {}},      {".", {}},
    {"1e", {}},       {"1e+", {}},       {"abc", {}},      {"1.2.3", {}},
    {" 0.75 ", 0.75}, {"  0.00  ", 0},
};

TEST(StrictNumber, WholeTextOrNothing) {
    for (const auto& c : strict_cases) {
        auto got = strict_number(c.text);
        ASSERT_EQ(got.has_value(), c.value.has_value()) << '"' << c.text << '"';
        if (got) EXPECT_DOUBLE_EQ(*got, *c.value) << '"' << c.text << '"';
    }
}

struct Shown { double value; int blanks; Step step; const char* text; };

const std::vector<Shown> picture_cases = {
    {0.75, 2, Step::Significant15, "  0.75  "},
    {0.75, 1, Step::Significant15, " 0.75 "},
    {92.1234, 0, Step::Significant15, "92.12"},
    {0, 1, Step::Significant15, " 0.00 "},
    {0.004, 2, Step::Significant15, "  0.00  "},
    {-0.004, 1, Step::Significant15, " 0.00 "},
    {-1.5, 1, Step::Significant15, " -1.50 "},
    {5.5965, 1, Step::Significant15, " 5.60 "},
    {99.835, 0, Step::Significant15, "99.84"},
    {1234567.891, 0, Step::Significant15, "1234567.89"},
    {1e20, 0, Step::Significant15, "100000000000000000000.00"},
    {9.999, 0, Step::Significant15, "10.00"},
    {0.5, 0, Step::Significant15, "0.50"},
    // 1.005 is stored a little below 1.005: its 15 digits say 1.005, the
    // value itself is below the half.
    {1.005, 0, Step::Significant15, "1.01"},
    {1.005, 0, Step::Direct, "1.00"},
    {6.5, 1, Step::Direct, " 6.50 "},
    {0.125, 0, Step::Direct, "0.13"},  // an exact half
    // 0.245 and 2.675 are both stored just below the half: the value
    // itself rounds down, once, whatever its 15- or 17-digit texts say.
    {0.245, 2, Step::Direct, "  0.24  "},
    {2.675, 2, Step::Direct, "  2.67  "},
    {-0.245, 0, Step::Direct, "-0.24"},
    {0.285, 0, Step::Direct, "0.28"},
    {1.015, 0, Step::Direct, "1.01"},
    {0.005000000000000001, 0, Step::Direct, "0.01"},
    {-0.004, 0, Step::Direct, "0.00"},
    {1e22, 0, Step::Direct, "10000000000000000000000.00"},
};

TEST(Picture, RoundsToHundredthsAndFrames) {
    for (const auto& c : picture_cases)
        EXPECT_EQ(picture(c.value, c.blanks, c.step), c.text) << c.value;
}

TEST(Picture, NotFiniteShowsEmpty) {
    EXPECT_EQ(picture(std::numeric_limits<double>::infinity(), 2), "");
    EXPECT_EQ(picture(-std::numeric_limits<double>::infinity(), 1), "");
    EXPECT_EQ(picture(std::nan(""), 0), "");
}

TEST(Picture, ShownTextReadsBackAsItsNumber) {
    for (double v : {0.0, 0.75, 2.4, 1234.5, -3.25})
        EXPECT_DOUBLE_EQ(*strict_number(picture(v, 1)), v);
}

// A locale with a decimal comma must change nothing.
TEST(Locale, CommaLocaleChangesNoResult) {
    const char* found = nullptr;
    // POSIX names first, then the names of the Windows C runtime.
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "ar_EG.UTF-8", "de_DE.utf8", "German_Germany.1252",
                             "French_France.1252", "de-DE"})
        if (std::setlocale(LC_ALL, name)) { found = name; break; }
    if (!found) GTEST_SKIP() << "no locale with a decimal comma is installed";
    ASSERT_EQ(std::localeconv()->decimal_point[0], ',');
    EXPECT_DOUBLE_EQ(leading_number("5.25"), 5.25);
    EXPECT_DOUBLE_EQ(leading_number("1,5"), 1);
    EXPECT_DOUBLE_EQ(*strict_number("0.75"), 0.75);
    EXPECT_FALSE(strict_number("0,75"));
    EXPECT_EQ(picture(2.4, 2), "  2.40  ");
    std::setlocale(LC_ALL, "C");
}

}  // namespace
