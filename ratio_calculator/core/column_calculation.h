// The arithmetic of the column calculator: concrete volume, masses of the main
// bars, of an optional second group of another diameter and of the stirrups,
// and the steel ratios, from the form's texts.
#pragma once

#include "calculation.h"

#include <optional>
#include <string>

struct ColumnCalculation {
    // Sides of the section and height, m: read on every press.
    double length = 0, width = 0, height = 0;
    // m3: kept from the last press that had all three dimension texts filled;
    // 0 (empty) after the form loads.
    double concrete_volume = 0;

    // Counts of this press: bars, and stirrups per metre of column height.
    double main_bar_count = 0, second_bar_count = 0, stirrups_per_metre = 0;
    // Texts of the diameter lists, mm.
    std::string main_diameter, second_diameter, stirrup_diameter;
    bool different_diameters = false;

    // kg per m, kept from the last lookup that matched.
    double main_unit_weight = 0, second_unit_weight = 0, stirrup_unit_weight = 0;

    // Results, m and kg; a ratio (kg per m3) has no value over a zero volume.
    // The second group only counts with different diameters.
    double main_total_length = 0, second_total_length = 0, stirrup_total_length = 0;
    double main_mass = 0, second_mass = 0, stirrup_mass = 0;
    double total_mass = 0, reinforcement_mass = 0;
    std::optional<double> steel_ratio, stirrup_ratio, reinforcement_ratio;

    // Bar lengths, unit weights, masses and ratios from the inputs and the
    // kept values.
    void compute();
};

// The texts a press reads, by what they hold, and the state of the toggle.
struct ColumnTexts {
    std::string length, width, height;
    std::string main_count, second_count, stirrup_count;
    std::string main_diameter, second_diameter, stirrup_diameter;
    bool different_diameters = false;
};

// The texts of the seven result controls.
using ColumnShown = ratio::MemberShown;

using ColumnPress = ratio::Press<ColumnShown>;

// One press of the calculate button. The dimensions and all three counts are
// read first, even by a press that then stops.
ColumnPress press(ColumnCalculation& calc, const ColumnTexts& texts);
