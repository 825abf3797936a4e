/*
 * Works out a cantilever slab's concrete volume, the masses of its two bar layers and their joint
 * steel ratio. A press goes on only when all seven texts are filled, then overwrites every input
 * before computing, so only the unit weights can carry over from an earlier press.
 */
#include "cantilever_slab_calculation.h"

#include "bar_unit_weights.h"

void CantileverSlabCalculation::compute() {
    lookup_unit_weight(cover_diameter, cover_unit_weight);
    lookup_unit_weight(thorn_diameter, thorn_unit_weight);

    concrete_volume = length * width * thickness;
    // Each thorn bar runs twice the width plus the thickness, and there are
    // thorn_bars_per_metre of them on every metre of the length.
    thorn_mass = thorn_unit_weight * thorn_bars_per_metre * (2 * width + thickness) * length;
    // Bars of the slab's width, spaced along its length: 1.5 m wide, 4 m long, 5 per metre at
    // 0.617 kg/m gives 18.51 kg.
    cover_mass = cover_unit_weight * width * length * cover_bars_per_metre;
    steel_ratio = ratio::ratio_of(thorn_mass + cover_mass, concrete_volume);
}

CantileverSlabPress press(CantileverSlabCalculation& calc, const CantileverSlabTexts& t) {
    CantileverSlabPress result;
    // Returns before calc is touched; the result's default outcome already says MissingInput.
    if (ratio::any_empty({t.length, t.width, t.thickness, t.thorn_count, t.thorn_diameter,
                          t.cover_count, t.cover_diameter}))
        return result;

    calc.length = ratio::read(t.length);
    calc.width = ratio::read(t.width);
    calc.thickness = ratio::read(t.thickness);
    calc.thorn_bars_per_metre = ratio::read(t.thorn_count);
    calc.cover_bars_per_metre = ratio::read(t.cover_count);
    calc.thorn_diameter = t.thorn_diameter;
    calc.cover_diameter = t.cover_diameter;
    calc.compute();

    result.outcome = CantileverSlabPress::Outcome::Computed;
    result.shown = {
        .concrete_volume = ratio::shown_direct(calc.concrete_volume),
        .steel_ratio = ratio::shown_direct(calc.steel_ratio),
        .thorn_mass = ratio::shown_direct(calc.thorn_mass),
        .cover_mass = ratio::shown_direct(calc.cover_mass),
    };
    return result;
}
