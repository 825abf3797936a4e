// What the four Kestrum calculators share: how a press reads its texts and
// how its results are shown.
#pragma once

#include "numtext.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace ratio {

// A required input is missing when its text has no characters at all; a
// text of blanks is not empty.
inline bool any_empty(std::initializer_list<std::string_view> texts) {
    for (auto t : texts)
        if (t.empty()) return true;
    return false;
}

inline double read(std::string_view text) { return numtext::leading_number(text); }

// Every Kestrum result goes through the picture "  0.00  ".
inline std::string shown(double value) { return numtext::picture(value, 2); }

// A steel ratio exists only over a volume that is not zero; without one the
// ratio box shows an empty text.
inline std::optional<double> ratio_of(double mass, double volume) {
    if (volume == 0) return std::nullopt;
    return mass / volume;
}
inline std::string shown(const std::optional<double>& value) {
    return value ? shown(*value) : std::string();
}

// What one press of a calculate button did, for the calculators whose only
// way to stop is an empty required input.
template <class Shown>
struct Press {
    enum class Outcome {
        MissingInput,  // a required text is empty: nothing changes
        Computed,      // `shown` holds the new results
    };
    Outcome outcome = Outcome::MissingInput;
    Shown shown;
};

// The seven result texts of the beam and the column calculators, which
// show the same results in the same controls.
struct MemberShown {
    std::string stirrup_mass, reinforcement_mass, stirrup_ratio, reinforcement_ratio;
    std::string total_mass, concrete_volume, steel_ratio;
    bool operator==(const MemberShown&) const = default;
};

template <class Calculation>
MemberShown show_member(const Calculation& c) {
    return {
        .stirrup_mass = shown(c.stirrup_mass),
        .reinforcement_mass = shown(c.reinforcement_mass),
        .stirrup_ratio = shown(c.stirrup_ratio),
        .reinforcement_ratio = shown(c.reinforcement_ratio),
        .total_mass = shown(c.total_mass),
        .concrete_volume = shown(c.concrete_volume),
        .steel_ratio = shown(c.steel_ratio),
    };
}

// The slab calculators show the value itself rounded, without passing it
// through its 15-digit decimal text first.
inline std::string shown_direct(double value) {
    return numtext::picture(value, 2, numtext::Step::Direct);
}
inline std::string shown_direct(const std::optional<double>& value) {
    return value ? shown_direct(*value) : std::string();
}

}  // namespace ratio
