// The arithmetic of the beam calculator: concrete volume, masses of the three
// bar groups and the stirrups, and the steel ratios, from the form's texts.
#pragma once

#include "calculation.h"

#include <optional>
#include <string>

struct BeamCalculation {
    // Dimensions in m and the volume in m3: kept from the last press that had
    // all three dimension texts filled; 0 (empty) after the form loads.
    double length = 0, width = 0, height = 0;
    double concrete_volume = 0;

    // Counts of this press: bars, and stirrups per metre of beam length.
    double top_bar_count = 0, bent_bar_count = 0, bottom_bar_count = 0;
    double stirrups_per_metre = 0;
    // Texts of the diameter lists, mm.
    std::string top_diameter, bent_diameter, bottom_diameter, stirrup_diameter;

    // kg per m, kept from the last lookup that matched.
    double top_unit_weight = 0, bent_unit_weight = 0, bottom_unit_weight = 0;
    double stirrup_unit_weight = 0;

    // Results, m and kg; a ratio (kg per m3) has no value over a zero volume.
    double top_total_length = 0, bent_total_length = 0, bottom_total_length = 0;
    double stirrup_total_length = 0;
    double top_mass = 0, bent_mass = 0, bottom_mass = 0, stirrup_mass = 0;
    double total_mass = 0, reinforcement_mass = 0;
    std::optional<double> steel_ratio, stirrup_ratio, reinforcement_ratio;

    // Bar lengths, unit weights, masses and ratios from the inputs and the
    // kept values.
    void compute();
};

// The texts a press reads, by what they hold.
struct BeamTexts {
    std::string length, width, height;
    std::string top_count, bent_count, bottom_count, stirrup_count;
    std::string top_diameter, bent_diameter, bottom_diameter, stirrup_diameter;
};

// The texts of the seven result controls.
using BeamShown = ratio::MemberShown;

// The counts in the order a press checks them.
enum class BeamCount { Top, Bent, Bottom, Stirrups };

struct BeamPress {
    enum class Outcome {
        MissingInput,  // a required text is empty: nothing changes
        BadCount,      // `bad_count` is not a number: nothing changes
        Computed,      // `shown` holds the new results
    };
    Outcome outcome = Outcome::MissingInput;
    BeamCount bad_count = BeamCount::Top;
    BeamShown shown;
};

// One press of the calculate button. The dimensions are taken first, even by
// a press that then stops.
BeamPress press(BeamCalculation& calc, const BeamTexts& texts);
