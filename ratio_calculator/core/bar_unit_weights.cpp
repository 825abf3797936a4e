/*
 * Compares for exact equality across the whole table, so "16" sets 1.58 and "14" matches no row.
 */
#include "bar_unit_weights.h"

#include "numtext.h"

void lookup_unit_weight(std::string_view selector_text, double& slot) {
    const auto diameter = numtext::strict_number(selector_text);
    if (!diameter) return;
    for (const auto& row : BarUnitWeightTable)
        if (*diameter == row.diameter) slot = row.unit_weight;
}
