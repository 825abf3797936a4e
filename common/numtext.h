// Number texts shared by both programs: how a typed text becomes a number,
// and how a result becomes the text a user reads. Plain C++, no locale:
// the period is the decimal sign on every machine.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace numtext {

// The ASCII character a character of another script stands for in a
// number, or 0: Arabic-Indic (U+0660-0669) and Extended Arabic-Indic
// (U+06F0-06F9) digits, the Arabic decimal separator U+066B and the Arabic
// full stop as the period, the minus sign U+2212, full-width ASCII, and the
// wide blanks as a blank. Both readings take a text through it first, and
// the slab record file stores these characters as it says, so a stored
// text reads back as the number it was computed with.
char ascii_equivalent(char32_t c);

// The decimal number a text (UTF-8) begins with. Blanks, tabs and line feeds are
// skipped wherever they stand; an optional sign, digits, one period and an
// optional exponent (E or D) are read up to the first character that cannot
// continue the number. No number at the start reads as 0. A number too large
// for a double reads as an infinity of its sign.
double leading_number(std::string_view text);

// The number a whole text (UTF-8) spells (blanks around it allowed), or nothing when
// the text is empty or holds anything else.
std::optional<double> strict_number(std::string_view text);

// How a result is rounded before it is shown.
enum class Step {
    Significant15,  // first its decimal text of at most 15 significant digits
    Direct,         // the value itself
};

// A result through a number picture: rounded to two decimals, at least one
// digit before the period, framed by `blanks` blanks on each side
// ("  0.00  " is 2, " 0.00 " is 1, "0.00" is 0). Halves round away from
// zero; a value that rounds to zero shows without a minus sign. A value that
// is not finite shows as an empty text.
std::string picture(double value, int blanks, Step step = Step::Significant15);

}  // namespace numtext
