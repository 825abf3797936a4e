/*
 * Checks the slab and beam bar masses per metre against fixed values, each with its own factor.
 */
#include "bar_unit_weight.h"

#include <gtest/gtest.h>

TEST(SlabUnitWeight, ListedDiametersToFourPlaces) {
    const struct { double mm, kg; } rows[] = {
        {8, 0.3957},  {10, 0.6183}, {12, 0.8903}, {16, 1.5828}, {19, 2.2320},
        {22, 2.9924}, {25, 3.8642}, {28, 4.8473}, {32, 6.3311}, {38, 8.9279}};
    // The tolerance is half a unit of the fourth decimal, the precision of the listed values.
    for (auto r : rows) EXPECT_NEAR(slab_unit_weight(r.mm / 10, slab_divisor), r.kg, 5e-5) << r.mm;
    EXPECT_NEAR(slab_unit_weight(1.0, slab_quick_divisor), 3.14 / 5.08, 1e-15);
}

TEST(BeamUnitWeight, UsesItsOwnFactor) {
    EXPECT_NEAR(beam_unit_weight(10), 0.62418, 5e-6);
    EXPECT_NEAR(beam_unit_weight(16), 1.59790, 5e-6);
    EXPECT_EQ(beam_unit_weight(0), 0.0);
    // Both calls mean a 10 mm bar: the beam function takes millimetres, the slab one centimetres.
    EXPECT_GT(beam_unit_weight(10), slab_unit_weight(1.0, slab_divisor));
}
