// The beam form's arithmetic: bar lengths from the span and the supports,
// then masses, concrete volume and steel ratio. It reads the boxes' texts
// (every input by the leading-number reading) and gives the texts to show;
// only the steel ratio is carried from one computation to the next.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The texts of the beam form's input boxes, as the user left them.
struct BeamBoxes {
    std::string length, width, height;          // Combo1, Combo2, Combo3
    std::string support_b1, support_b2;         // Combo13, Combo14
    std::string straight_count, straight_diameter;  // Combo4, Combo5
    std::string bent_count, bent_diameter;          // Combo7, Combo8
    std::string top_count, top_diameter;            // Combo9, Combo10
    std::string stirrup_count, stirrup_diameter;    // Combo16, Combo15
    std::string straight_bar_length, bent_bar_length;  // Combo6, Combo11, as shown
};

struct BarLengthTexts {
    std::string straight;  // Combo6
    std::string bent;      // Combo11
};

struct WeightTexts {
    std::string main_mass;       // Combo18: straight, bent-up and top bars
    std::string stirrup_mass;    // Combo19
    std::string concrete_volume; // txt1
    std::string total_mass;      // Combo12, without blanks
    std::string stirrup_length;  // Combo17
};

struct BeamBarCalculation {
    double length = 0, width = 0, height = 0;
    double support_b1 = 0, support_b2 = 0;
    double straight_bar_length = 0, bent_bar_length = 0, stirrup_length = 0;
    double straight_count = 0, bent_count = 0, top_count = 0, stirrup_count = 0;
    double straight_unit_weight = 0, bent_unit_weight = 0, top_unit_weight = 0, stirrup_unit_weight = 0;
    double straight_mass = 0, bent_mass = 0, top_mass = 0, stirrup_mass = 0;
    double concrete_volume = 0;
    double steel_ratio = 0;

    // Simply supported lengths of one straight and one bent-up bar.
    BarLengthTexts compute_bar_lengths(const BeamBoxes& boxes);
    // Masses and volume; the bar lengths are the ones the boxes show.
    WeightTexts compute_weights(const BeamBoxes& boxes);

    // Takes the ratio over the volume as shown in its box: a volume that
    // shows as zero (or as no number) keeps the last ratio. Gives txt2.
    std::string update_steel_ratio(std::string_view shown_volume);

    double main_mass() const { return (straight_mass + bent_mass) + top_mass; }
    double total_mass() const { return main_mass() + stirrup_mass; }

private:
    // Both computations read L, W, H, B1 and B2 afresh, in this order.
    void read_dimensions(const BeamBoxes& boxes);
};

// A beam continued over one support into a span of `adjacent` metres: both
// bar lengths, or nothing when the text is not a number as a whole.
std::optional<BarLengthTexts> one_adjacent_span(const BeamBoxes& boxes, std::string_view adjacent);

// A beam continued over both supports: the bent-up bar length only. The
// span texts are read by the leading-number reading.
std::string two_adjacent_spans(const BeamBoxes& boxes, std::string_view first, std::string_view second);
