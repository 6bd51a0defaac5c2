#include <gtest/gtest.h>

#include "StagedBike.h"

namespace lanesplit {
namespace {

// Ratios (3, 2, 1.5, 1.2, 1), MaxEngineRPM 5000, EngineRedline 5500, MinEngineRPM 2500.
TEST(BikeControllerGearbox, EngineSpeedAndGearSearch) {
    struct Case {
        int gear;         // engaged gear index
        float wheelRpm;   // rear wheel
        float engineRpm;  // after the engine-speed stage
        int newGear;      // after ShiftGears
        float nextRpm;    // engine speed of the next step, same wheel speed
    };
    const Case cases[] = {
        {0, 1800.0f, 5400.0f, 1, 3600.0f},     // below the redline, above the maximum: up one gear
        {0, 2000.0f, 5000.0f, 1, 4000.0f},     // over the redline reads the maximum, still shifts
        {3, 1500.0f, 1800.0f, 1, 3000.0f},     // down-shift search from the top finds index 1
        {0, 5000.0f, 5000.0f, 0, 5000.0f},     // no gear brings it below the maximum: stays
        {2, -1000.0f, -1500.0f, 2, -1500.0f},  // rolling backwards: no gear qualifies
        {1, 1500.0f, 3000.0f, 1, 3000.0f},     // inside the band: no search
        {0, 600.0f, 1800.0f, 0, 1800.0f},      // lowest gear too low: the down-shift finds nothing
        {4, 5600.0f, 5000.0f, 4, 5000.0f},     // top gear over the redline: pinned, stays
        {4, 1000.0f, 1000.0f, 0, 3000.0f},     // far too slow: down several gears at once
    };
    for (const Case& c : cases) {
        StagedBike rig;
        rig.bike->CurrentGear = c.gear;
        rig.rear->rpm = c.wheelRpm;
        rig.bike->computeEngineSpeed();
        EXPECT_FLOAT_EQ(rig.bike->EngineRPM, c.engineRpm) << c.gear << " " << c.wheelRpm;
        rig.bike->ShiftGears();
        EXPECT_EQ(rig.bike->CurrentGear, c.newGear) << c.gear << " " << c.wheelRpm;
        rig.bike->computeEngineSpeed();
        EXPECT_FLOAT_EQ(rig.bike->EngineRPM, c.nextRpm) << c.gear << " " << c.wheelRpm;
    }
}

TEST(BikeControllerGearbox, TheStepRunsEngineSpeedThenGearChange) {
    StagedBike rig;
    rig.rear->rpm = 1800.0f;
    rig.step();
    EXPECT_FLOAT_EQ(rig.bike->EngineRPM, 5400.0f);  // the new gear shows from the next step on
    EXPECT_EQ(rig.bike->CurrentGear, 1);
}

}  // namespace
}  // namespace lanesplit
