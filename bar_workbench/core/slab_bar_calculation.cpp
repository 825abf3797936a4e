/*
 * Works out one slab's steel mass, concrete volume and their ratio, plus bar lengths for simple
 * and continuous spans. compute_weights and compute_concrete_volume must both run before
 * compute_steel_ratio, which divides the results they leave in the struct.
 */
#include "slab_bar_calculation.h"

#include "bar_unit_weight.h"

namespace slabcalc {

double SlabBarCalculation::unit_weight(double diameter_cm, double divisor) {
    return slab_unit_weight(diameter_cm, divisor);
}

// Products left to right in the order written, the sum last.
void SlabBarCalculation::compute_weights(double divisor) {
    bed_unit_weight = unit_weight(bed_diameter_cm, divisor);
    cover_unit_weight = unit_weight(cover_diameter_cm, divisor);
    weight_from_bar_lengths = bed_count * bed_bar_length * length * bed_unit_weight +
                              cover_count * cover_bar_length * width * cover_unit_weight;
    // The 1.05 ends one product and sits inside the other; moving it can change the last bits of
    // the sum.
    weight_from_spans = bed_count * length * length * bed_unit_weight * 1.05 +
                        cover_count * width * 1.05 * width * cover_unit_weight;
    total_weight = weight_from_bar_lengths * 0.5 + weight_from_spans * 0.5;
}

void SlabBarCalculation::compute_concrete_volume() { concrete_volume = length * width * thickness; }

void SlabBarCalculation::compute_steel_ratio() { steel_ratio = total_weight / concrete_volume; }

double simply_supported_bar_length(double span) { return 1.05 * span; }

double continuous_bar_length(double span, double neighbour) { return neighbour * 0.25 + span; }

// A 5 m span between neighbours of 4 m and 6 m gives 10 * 0.25 + 5 = 7.5 m.
double continuous_bar_length(double span, double first, double second) {
    return (second + first) * 0.25 + span;
}

}  // namespace slabcalc
