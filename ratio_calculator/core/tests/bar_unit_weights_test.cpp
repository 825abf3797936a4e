/*
 * Checks that each listed diameter finds its unit weight and that a text without a match leaves
 * the caller's value alone.
 */
#include "bar_unit_weights.h"

#include <gtest/gtest.h>

TEST(BarUnitWeights, EveryListItemFindsItsOwnRow) {
    // Paired by index with diameter_items, so both must keep the same order.
    const double expected[] = {0.222, 0.395, 0.617, 1.04, 1.58, 2.23, 2.98, 3.85, 4.83, 6.31, 8.9};
    for (size_t i = 0; i < diameter_items.size(); ++i) {
        // No row weighs -1, so a lookup that writes nothing fails the comparison.
        double slot = -1;
        lookup_unit_weight(diameter_items[i], slot);
        EXPECT_EQ(slot, expected[i]) << diameter_items[i];
    }
}

TEST(BarUnitWeights, NoMatchKeepsTheSlot) {
    double slot = 0;
    lookup_unit_weight("16", slot);
    for (const char* text : {"", "14", "abc", "16 mm", "1,6"}) {
        lookup_unit_weight(text, slot);
        EXPECT_EQ(slot, 1.58) << '"' << text << '"';
    }
    lookup_unit_weight(" 12 ", slot);
    EXPECT_EQ(slot, 1.04);
    lookup_unit_weight("12.0", slot);
    EXPECT_EQ(slot, 1.04);
}
