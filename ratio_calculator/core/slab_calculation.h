// The arithmetic of the slab calculator: concrete volume, masses of a layer of
// bed bars and a layer of cover bars over the whole plan, optional extra
// layers that count in the steel ratio only, from the form's texts.
#pragma once

#include "calculation.h"

#include <optional>
#include <string>

struct SlabCalculation {
    // m, and bars per metre, of this press.
    double length = 0, width = 0, thickness = 0;
    double bed_bars_per_metre = 0, cover_bars_per_metre = 0;
    double extra_bed_bars_per_metre = 0, extra_cover_bars_per_metre = 0;
    // Texts of the diameter lists, mm.
    std::string bed_diameter, cover_diameter, extra_bed_diameter, extra_cover_diameter;
    bool extra_bars_on = false;

    // kg per m, kept from the last lookup that matched; 0 after the form loads.
    double bed_unit_weight = 0, cover_unit_weight = 0;
    double extra_bed_unit_weight = 0, extra_cover_unit_weight = 0;

    // Results, m3 and kg; the ratio (kg per m3) has no value over a zero
    // volume. The extra masses are only computed with the extra bars on.
    double concrete_volume = 0;
    double bed_mass = 0, cover_mass = 0, extra_bed_mass = 0, extra_cover_mass = 0;
    std::optional<double> steel_ratio;

    // Unit weights, volume, masses and ratio from the inputs.
    void compute();
};

// The texts a press reads, by what they hold, and the state of the toggle.
struct SlabTexts {
    std::string length, width, thickness;
    std::string bed_count, bed_diameter, cover_count, cover_diameter;
    std::string extra_bed_count, extra_bed_diameter, extra_cover_count, extra_cover_diameter;
    bool extra_bars_on = false;
};

// The texts of the four output boxes: the extra layers show only in the ratio.
struct SlabShown {
    std::string concrete_volume, steel_ratio, bed_mass, cover_mass;
    bool operator==(const SlabShown&) const = default;
};

using SlabPress = ratio::Press<SlabShown>;

// One press of the calculate button.
SlabPress press(SlabCalculation& calc, const SlabTexts& texts);
