// The fixed table of bar unit weights every Kestrum calculator weighs its
// bars with, and the lookup that fills one bar group's unit-weight slot.
#pragma once

#include <array>
#include <string_view>

struct BarUnitWeightRow {
    double diameter;     // mm
    double unit_weight;  // kg per metre of bar
};

// Ascending by diameter; 12 mm weighs 1.04 kg/m on purpose (not 0.888).
inline constexpr std::array<BarUnitWeightRow, 11> BarUnitWeightTable{{
    {6, 0.222}, {8, 0.395}, {10, 0.617}, {12, 1.04}, {16, 1.58}, {19, 2.23},
    {22, 2.98}, {25, 3.85}, {28, 4.83}, {32, 6.31}, {38, 8.9},
}};

// The items of every diameter list of the calculators, in this order.
inline constexpr std::array<const char*, 11> diameter_items{
    "6", "8", "10", "12", "16", "19", "22", "25", "28", "32", "38"};

// Sets `slot` to the unit weight of the diameter the selector text spells.
// A text that is not a number, or a diameter not in the table, leaves the
// slot as it was: it is never cleared.
void lookup_unit_weight(std::string_view selector_text, double& slot);
