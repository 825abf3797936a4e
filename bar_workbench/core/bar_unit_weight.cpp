/*
 * Weights follow from the squared diameter in centimetres; a 10 mm beam bar gives about 0.624.
 */
#include "bar_unit_weight.h"

#include <cmath>

double slab_unit_weight(double diameter_cm, double divisor) {
    return diameter_cm * diameter_cm * 3.14 / divisor;
}

double beam_unit_weight(double diameter_mm) {
    const double x = diameter_mm / 10;
    const double p = std::pow(x, 2.0);
    return (p * 3.17) / 5.0786516;
}
