/*
 * Turns the texts of one press into bar lengths, masses and steel ratios for a beam. The press
 * stores the dimensions and volume, checks the remaining texts, copies the counts and diameters
 * into the calculation, runs compute on it and formats the results. The calculation object
 * outlives the press, so dimensions and unit weights from an earlier press can enter a later one.
 */
#include "beam_calculation.h"

#include "bar_unit_weights.h"
#include "calculation.h"

#include <utility>

void BeamCalculation::compute() {
    top_total_length = top_bar_count * length;
    // One allowance for the bend of the whole bent-up group, not per bar.
    bent_total_length = bent_bar_count * length + 0.83 * height;
    bottom_total_length = bottom_bar_count * length;
    // The stirrup count is not rounded. At 5 per metre over 4 m, with width 0.3 and height 0.5, 20
    // stirrups of 1.65 m make 33 m.
    stirrup_total_length = (stirrups_per_metre * length) * (2 * (width + height) + 0.05);

    // The lookups must come before the masses, which multiply by whatever weight each slot then
    // holds.
    lookup_unit_weight(top_diameter, top_unit_weight);
    lookup_unit_weight(bent_diameter, bent_unit_weight);
    lookup_unit_weight(bottom_diameter, bottom_unit_weight);
    lookup_unit_weight(stirrup_diameter, stirrup_unit_weight);

    top_mass = top_total_length * top_unit_weight;
    bent_mass = bent_total_length * bent_unit_weight;
    bottom_mass = bottom_total_length * bottom_unit_weight;
    stirrup_mass = stirrup_total_length * stirrup_unit_weight;

    total_mass = ((top_mass + bent_mass) + bottom_mass) + stirrup_mass;
    // Leaves the stirrups out, unlike the total above.
    reinforcement_mass = (top_mass + bent_mass) + bottom_mass;

    steel_ratio = ratio::ratio_of(total_mass, concrete_volume);
    stirrup_ratio = ratio::ratio_of(stirrup_mass, concrete_volume);
    reinforcement_ratio = ratio::ratio_of(reinforcement_mass, concrete_volume);
}

BeamPress press(BeamCalculation& calc, const BeamTexts& t) {
    BeamPress result;
    if (!ratio::any_empty({t.length, t.width, t.height})) {
        calc.length = ratio::read(t.length);
        calc.width = ratio::read(t.width);
        calc.height = ratio::read(t.height);
        calc.concrete_volume = (calc.length * calc.width) * calc.height;
    }

    if (ratio::any_empty({t.top_count, t.bent_count, t.bottom_count, t.stirrup_count, t.top_diameter,
                          t.bent_diameter, t.bottom_diameter, t.stirrup_diameter})) {
        result.outcome = BeamPress::Outcome::MissingInput;
        return result;
    }

    // The order decides which bad count is reported first, and must match the indexes used to
    // store the values below.
    const std::pair<const std::string*, BeamCount> counts[] = {
        {&t.top_count, BeamCount::Top},
        {&t.bent_count, BeamCount::Bent},
        {&t.bottom_count, BeamCount::Bottom},
        {&t.stirrup_count, BeamCount::Stirrups},
    };
    double values[4];
    // Values wait in a local array until all four parse, so a bad third count leaves the earlier
    // counts in calc unchanged.
    for (int i = 0; i < 4; ++i) {
        const auto v = numtext::strict_number(*counts[i].first);
        if (!v) {
            result.outcome = BeamPress::Outcome::BadCount;
            result.bad_count = counts[i].second;
            return result;
        }
        values[i] = *v;
    }
    calc.top_bar_count = values[0];
    calc.bent_bar_count = values[1];
    calc.bottom_bar_count = values[2];
    calc.stirrups_per_metre = values[3];
    calc.top_diameter = t.top_diameter;
    calc.bent_diameter = t.bent_diameter;
    calc.bottom_diameter = t.bottom_diameter;
    calc.stirrup_diameter = t.stirrup_diameter;

    calc.compute();

    result.outcome = BeamPress::Outcome::Computed;
    result.shown = ratio::show_member(calc);
    return result;
}
