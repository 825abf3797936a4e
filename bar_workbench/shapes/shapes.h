// The standard bar shapes of BS 8666 and the cutting length of each, measured
// along the bar: the sum of the outside dimensions less what the bends take
// back. Dimensions are outside dimensions in mm, as a bar bending schedule
// gives them.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace shapes {

// PlainSum: the legs added up with nothing taken off for the bends, as many
// estimators count (the standard's expression with r and d taken as 0).
enum class LengthRule { Standard, PlainSum };

struct Input {
    std::string code;                 // "00", "01", "11", ... "99" ("0" is "00")
    int diameter_mm = 0;
    std::array<double, 5> dims_mm{};  // A..E in mm; 0 = not given
    double typed_length_mm = 0;       // code 99 (and 01 without A): the length typed
};

struct Result {
    bool ok = false;
    std::string why;                     // Arabic (UTF-8), when !ok: what is missing or wrong
    std::vector<std::string> warnings;   // Arabic: a leg shorter than allowed (never refuses)
    long long length_mm = 0;             // cutting length rounded up to `round_to_mm` (0: to 1 mm up)
    double exact_mm = 0;                 // before rounding
};

// Whether a code is one of the shapes known here.
bool known(std::string_view code);
// "0" -> "00", " 11 " -> "11"; "" when unknown.
std::string normal_code(std::string_view code);
// The dimension letters the code uses, in order of dims_mm ("ABC"). Code 12
// keeps its bend radius R in the third place (C); code 26 its offset in D;
// code 77 its pitch in B and its number of turns in C.
std::string letters(std::string_view code);
// The letters that must be given for a length (26's offset D is not needed).
std::string needed_letters(std::string_view code);
// The minimum scheduling radius: 2d up to 16 mm, 3.5d above (the standard's
// table for its own sizes: 25 mm -> 87).
double minimum_radius_mm(int diameter_mm);
// The minimum end projection P: the shortest leg that can be held in the
// bender beyond a bend of the minimum radius. The standard's table for its
// sizes (16 mm -> 130); a size between two of them lies between their
// figures, never below the bend and 5d of straight.
double minimum_end_projection_mm(int diameter_mm);

Result cutting_length(const Input& in, LengthRule rule = LengthRule::Standard, int round_to_mm = 25);

}  // namespace shapes
