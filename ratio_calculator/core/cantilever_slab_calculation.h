// The arithmetic of the cantilever slab calculator: concrete volume, masses of
// the thorn bars and of a layer of cover bars, and the steel ratio, from the
// form's texts.
#pragma once

#include "calculation.h"

#include <optional>
#include <string>

struct CantileverSlabCalculation {
    // m, and bars per metre, of this press.
    double length = 0, width = 0, thickness = 0;
    double thorn_bars_per_metre = 0, cover_bars_per_metre = 0;
    // Texts of the diameter lists, mm.
    std::string thorn_diameter, cover_diameter;

    // kg per m, kept from the last lookup that matched; 0 after the form loads.
    double thorn_unit_weight = 0, cover_unit_weight = 0;

    // Results, m3 and kg; the ratio (kg per m3) has no value over a zero volume.
    double concrete_volume = 0;
    double thorn_mass = 0, cover_mass = 0;
    std::optional<double> steel_ratio;

    // Unit weights, volume, masses and ratio from the inputs.
    void compute();
};

// The texts a press reads, by what they hold.
struct CantileverSlabTexts {
    std::string length, width, thickness;
    std::string thorn_count, thorn_diameter, cover_count, cover_diameter;
};

// The texts of the four output boxes.
struct CantileverSlabShown {
    std::string concrete_volume, steel_ratio, thorn_mass, cover_mass;
    bool operator==(const CantileverSlabShown&) const = default;
};

using CantileverSlabPress = ratio::Press<CantileverSlabShown>;

// One press of the calculate button.
CantileverSlabPress press(CantileverSlabCalculation& calc, const CantileverSlabTexts& texts);
