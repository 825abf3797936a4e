// Number texts shared by both programs: how a typed text becomes a number,
// and how a result becomes the text a user reads. Plain C++, no locale:
// the period is the decimal sign on every machine.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace numtext {

// The decimal number a text begins with. Blanks, tabs and line feeds are
// skipped wherever they stand; an optional sign, digits, one period and an
// optional exponent (E or D) are read up to the first character that cannot
// continue the number. No number at the start reads as 0. A number too large
// for a double reads as an infinity of its sign.
double leading_number(std::string_view text);

// The number a whole text spells (blanks around it allowed), or nothing when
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
