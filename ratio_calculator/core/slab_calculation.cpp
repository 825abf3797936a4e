/*
 * Computes the volume, the bar masses and the steel ratio of a slab from the form's texts. A press
 * checks every required text before it writes anything, so a stopped press leaves the calculation
 * as it was. Otherwise it copies all inputs, runs the arithmetic and formats four of the results.
 */
#include "slab_calculation.h"

#include "bar_unit_weights.h"

void SlabCalculation::compute() {
    // The weights must be in place before the masses below use them. A text that matches no
    // diameter leaves the weight of an earlier press in its slot.
    lookup_unit_weight(cover_diameter, cover_unit_weight);
    lookup_unit_weight(bed_diameter, bed_unit_weight);
    if (extra_bars_on) {
        lookup_unit_weight(extra_bed_diameter, extra_bed_unit_weight);
        lookup_unit_weight(extra_cover_diameter, extra_cover_unit_weight);
    }

    concrete_volume = length * width * thickness;
    // Bars per metre times one side is the number of bars, each as long as
    // the other side.
    bed_mass = bed_unit_weight * bed_bars_per_metre * width * length;
    // With 0.395 kg/m, 5 bars per metre and a plan of 5 x 4 m: 100 m of bar, 39.5 kg.
    cover_mass = cover_unit_weight * width * length * cover_bars_per_metre;
    if (extra_bars_on) {
        extra_bed_mass = extra_bed_unit_weight * extra_bed_bars_per_metre * width * length;
        extra_cover_mass = extra_cover_unit_weight * extra_cover_bars_per_metre * width * length;
        steel_ratio = ratio::ratio_of(bed_mass + cover_mass + extra_bed_mass + extra_cover_mass,
                                      concrete_volume);
    } else {
        // The object is reused, so masses from a press with the extra bars on have to be cleared.
        extra_bed_mass = extra_cover_mass = 0;
        steel_ratio = ratio::ratio_of(bed_mass + cover_mass, concrete_volume);
    }
}

SlabPress press(SlabCalculation& calc, const SlabTexts& t) {
    SlabPress result;
    // The extra counts are not in this list: left empty, they read as 0 and their layer weighs
    // nothing.
    if (ratio::any_empty({t.length, t.width, t.thickness, t.bed_count, t.bed_diameter,
                          t.cover_count, t.cover_diameter}))
        return result;
    // An extra list with nothing chosen has no diameter to weigh.
    if (t.extra_bars_on && ratio::any_empty({t.extra_bed_diameter, t.extra_cover_diameter}))
        return result;

    calc.length = ratio::read(t.length);
    calc.width = ratio::read(t.width);
    calc.thickness = ratio::read(t.thickness);
    calc.bed_bars_per_metre = ratio::read(t.bed_count);
    calc.cover_bars_per_metre = ratio::read(t.cover_count);
    // Read on every press, also while the extra bars are off.
    calc.extra_bed_bars_per_metre = ratio::read(t.extra_bed_count);
    calc.extra_cover_bars_per_metre = ratio::read(t.extra_cover_count);
    calc.extra_bars_on = t.extra_bars_on;
    calc.bed_diameter = t.bed_diameter;
    calc.cover_diameter = t.cover_diameter;
    calc.extra_bed_diameter = t.extra_bed_diameter;
    calc.extra_cover_diameter = t.extra_cover_diameter;
    // Needs the toggle and the diameter texts copied first, since it picks its branches and
    // weights from them.
    calc.compute();

    result.outcome = SlabPress::Outcome::Computed;
    result.shown = {
        .concrete_volume = ratio::shown_direct(calc.concrete_volume),
        .steel_ratio = ratio::shown_direct(calc.steel_ratio),
        .bed_mass = ratio::shown_direct(calc.bed_mass),
        .cover_mass = ratio::shown_direct(calc.cover_mass),
    };
    return result;
}
