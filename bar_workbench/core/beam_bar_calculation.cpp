/*
 * Turns the texts of the beam form's boxes into bar lengths, masses, a concrete volume and a steel
 * ratio, and the results back into texts. Both computations reread the dimensions into members.
 * compute_weights also leaves there the masses and the volume that update_steel_ratio divides, so
 * it has to run before the ratio is asked for. The two adjacent-span functions work on locals and
 * leave the stored results alone.
 */
#include "beam_bar_calculation.h"

#include "bar_unit_weight.h"
#include "numtext.h"

namespace {

double read(const std::string& text) { return numtext::leading_number(text); }

std::string shown(double value) { return numtext::picture(value, 1); }

// L + B1 + B2, summed as the bar-length rules write it.
double clear_span(double l, double b1, double b2) { return (l + b1) + b2; }

}  // namespace

void BeamBarCalculation::read_dimensions(const BeamBoxes& boxes) {
    length = read(boxes.length);
    width = read(boxes.width);
    height = read(boxes.height);
    support_b1 = read(boxes.support_b1);
    support_b2 = read(boxes.support_b2);
}

BarLengthTexts BeamBarCalculation::compute_bar_lengths(const BeamBoxes& boxes) {
    read_dimensions(boxes);
    const double span = clear_span(length, support_b1, support_b2);
    const double straight = span * 1.05;
    // With L 4, B1 and B2 0.3 each and W 0.5, the span is 4.6, the straight bar 4.83 and the bent
    // one (4.6 + 0.415) * 1.05 = 5.26575.
    const double bent = (span + 0.83 * width) * 1.05;
    return {shown(straight), shown(bent)};
}

WeightTexts BeamBarCalculation::compute_weights(const BeamBoxes& boxes) {
    read_dimensions(boxes);
    stirrup_length = (height + width) * 2 + 0.05;

    straight_bar_length = read(boxes.straight_bar_length);
    bent_bar_length = read(boxes.bent_bar_length);
    straight_count = read(boxes.straight_count);
    bent_count = read(boxes.bent_count);
    top_count = read(boxes.top_count);
    stirrup_count = read(boxes.stirrup_count);

    straight_unit_weight = beam_unit_weight(read(boxes.straight_diameter));
    bent_unit_weight = beam_unit_weight(read(boxes.bent_diameter));
    top_unit_weight = beam_unit_weight(read(boxes.top_diameter));
    stirrup_unit_weight = beam_unit_weight(read(boxes.stirrup_diameter));

    straight_mass = (straight_count * straight_bar_length) * straight_unit_weight;
    bent_mass = (bent_count * bent_bar_length) * bent_unit_weight;
    top_mass = (top_count * straight_bar_length) * top_unit_weight;  // top bars run the straight length
    // Multiplying by length makes stirrup_count act as a number per unit of beam length, while the
    // other three counts are taken for the whole beam.
    stirrup_mass = ((stirrup_count * stirrup_length) * stirrup_unit_weight) * length;
    concrete_volume = (length * width) * height;

    return {shown(main_mass()), shown(stirrup_mass), shown(concrete_volume),
            numtext::picture(total_mass(), 0), shown(stirrup_length)};
}

std::string BeamBarCalculation::update_steel_ratio(std::string_view shown_volume) {
    // The test is on the volume as the user reads it, so a volume under
    // half a hundredth keeps the last ratio instead of dividing by it.
    const double read_back = numtext::strict_number(shown_volume).value_or(0.0);
    // The shown text only decides whether to divide; the division itself uses the unrounded volume
    // of the last compute_weights.
    if (read_back != 0) steel_ratio = total_mass() / concrete_volume;
    return shown(steel_ratio);
}

std::optional<BarLengthTexts> one_adjacent_span(const BeamBoxes& boxes, std::string_view adjacent) {
    const auto a = numtext::strict_number(adjacent);
    if (!a) return std::nullopt;
    const double l = read(boxes.length), w = read(boxes.width);
    const double span = clear_span(l, read(boxes.support_b1), read(boxes.support_b2));
    const double straight = span * 1.05;
    // The quarter of the adjacent span is added after the 1.05 factor, so a span of 4 adds exactly
    // 1.
    const double bent = ((span + 0.83 * w) * 1.05) + *a * 0.25;
    return BarLengthTexts{shown(straight), shown(bent)};
}

std::string two_adjacent_spans(const BeamBoxes& boxes, std::string_view first, std::string_view second) {
    const double a1 = numtext::leading_number(first) * 0.25;
    const double a2 = numtext::leading_number(second) * 0.25;
    const double l = read(boxes.length), w = read(boxes.width), h = read(boxes.height);
    const double bent = (((((l + w) + read(boxes.support_b1)) + read(boxes.support_b2)) + 0.83 * h) + a1) + a2;
    return shown(bent);
}
