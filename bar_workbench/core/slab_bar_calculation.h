// The arithmetic of the slab form: bar masses, concrete volume and steel
// ratio of one rectangular slab, and the bar lengths its continuity gives.
#pragma once

namespace slabcalc {

struct SlabBarCalculation {
    // Inputs: metres, bar counts, diameters in centimetres.
    double length = 0;
    double width = 0;
    double thickness = 0;
    double bed_count = 0;
    double bed_diameter_cm = 0;
    double cover_count = 0;
    double cover_diameter_cm = 0;
    double bed_bar_length = 0;
    double cover_bar_length = 0;

    // Results: kg per m, kg, m3, kg per m3.
    double bed_unit_weight = 0;
    double cover_unit_weight = 0;
    double weight_from_bar_lengths = 0;
    double weight_from_spans = 0;
    double total_weight = 0;
    double concrete_volume = 0;
    double steel_ratio = 0;

    static double unit_weight(double diameter_cm, double divisor);

    // The two estimates and their mean. The bed bars are counted along the
    // length, the cover bars along the width; the first estimate takes the
    // bar lengths as given, the second 1.05 times the side they lie along.
    void compute_weights(double divisor);
    void compute_concrete_volume();
    // total_weight ÷ concrete_volume; the caller decides whether the volume
    // is usable (the form tests the volume it shows).
    void compute_steel_ratio();
};

// Bar length of a simply supported span.
double simply_supported_bar_length(double span);
// Bar length of a span continuing into one or two neighbouring spans: the
// span plus a quarter of the neighbours.
double continuous_bar_length(double span, double neighbour);
double continuous_bar_length(double span, double first, double second);

}  // namespace slabcalc
