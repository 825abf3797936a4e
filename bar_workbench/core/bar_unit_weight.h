// Vardel weighs a bar by a rule, not a table: the diameter in centimetres,
// squared, times a factor, divided by a divisor. The slab and the beam form
// each have their own factor; keep them apart.
#pragma once

// Slab form: d_cm² × 3.14 ÷ q (the recomputation uses q = 5.0786516,
// the continuity options' quick estimate q = 5.08).
double slab_unit_weight(double diameter_cm, double divisor);

inline constexpr double slab_divisor = 5.0786516;
inline constexpr double slab_quick_divisor = 5.08;

// Beam form: (d_mm / 10)² × 3.17 ÷ 5.0786516.
double beam_unit_weight(double diameter_mm);
