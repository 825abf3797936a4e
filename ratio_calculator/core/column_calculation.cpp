/*
 * Turns the column form's texts into numbers, then into steel masses and ratios. A press first
 * takes dimensions and counts, then either stops at a required empty text or copies the toggle and
 * diameters, runs the arithmetic and formats the results. The caller's calculation object lives on
 * between presses, so a stopped press or an unmatched diameter leaves earlier values in it.
 */
#include "column_calculation.h"

#include "bar_unit_weights.h"

void ColumnCalculation::compute() {
    // Every bar is the column height plus 1.0 m; each stirrup the perimeter
    // of the section less 0.05 m.
    main_total_length = main_bar_count * (height + 1.0);
    // For a 0.3 x 0.5 m section, 3 m high, with 6 stirrups per metre: 18 stirrups of 2 x 0.8 -
    // 0.05 = 1.55 m, 27.9 m in all.
    stirrup_total_length = (stirrups_per_metre * height) * (2 * (width + length) - 0.05);

    if (different_diameters) {
        lookup_unit_weight(second_diameter, second_unit_weight);
        lookup_unit_weight(main_diameter, main_unit_weight);
        lookup_unit_weight(stirrup_diameter, stirrup_unit_weight);
        second_total_length = second_bar_count * (height + 1.0);
    } else {
        lookup_unit_weight(main_diameter, main_unit_weight);
        lookup_unit_weight(stirrup_diameter, stirrup_unit_weight);
        // Clears the length a previous press with two diameters may have left in the same object.
        second_total_length = 0;
    }

    main_mass = main_total_length * main_unit_weight;
    stirrup_mass = stirrup_total_length * stirrup_unit_weight;
    if (different_diameters) {
        second_mass = second_total_length * second_unit_weight;
        total_mass = (main_mass + stirrup_mass) + second_mass;
        // Main and second bars only; the stirrups count in the total but not here.
        reinforcement_mass = main_mass + second_mass;
    } else {
        second_mass = 0;
        total_mass = main_mass + stirrup_mass;
        reinforcement_mass = main_mass;
    }

    steel_ratio = ratio::ratio_of(total_mass, concrete_volume);
    stirrup_ratio = ratio::ratio_of(stirrup_mass, concrete_volume);
    reinforcement_ratio = ratio::ratio_of(reinforcement_mass, concrete_volume);
}

ColumnPress press(ColumnCalculation& calc, const ColumnTexts& t) {
    ColumnPress result;
    calc.length = ratio::read(t.length);
    calc.width = ratio::read(t.width);
    calc.height = ratio::read(t.height);
    // An empty dimension has already been read as 0 above, yet the volume stays. Masses then
    // follow the new height while the ratios still divide by the old volume.
    if (!ratio::any_empty({t.length, t.width, t.height}))
        calc.concrete_volume = (calc.length * calc.width) * calc.height;

    calc.main_bar_count = ratio::read(t.main_count);
    calc.stirrups_per_metre = ratio::read(t.stirrup_count);
    calc.second_bar_count = ratio::read(t.second_count);

    // With different diameters the counts may be empty (they read as 0), but
    // a list with nothing chosen has no diameter to weigh.
    const bool missing =
        t.different_diameters
            ? ratio::any_empty({t.second_diameter, t.main_diameter, t.stirrup_diameter})
            : ratio::any_empty({t.main_count, t.stirrup_count, t.main_diameter, t.stirrup_diameter});
    // Stopping here leaves the toggle, diameters and results of the last completed press, though
    // dimensions and counts are already new.
    if (missing) return result;

    calc.different_diameters = t.different_diameters;
    calc.main_diameter = t.main_diameter;
    calc.second_diameter = t.second_diameter;
    calc.stirrup_diameter = t.stirrup_diameter;
    calc.compute();

    result.outcome = ColumnPress::Outcome::Computed;
    result.shown = ratio::show_member(calc);
    return result;
}
