#include <gtest/gtest.h>

#include "app/WallHit.h"
#include "rigs/BikeTuning.h"
#include "scenes/ProvingGround.h"

namespace lanesplit {
namespace {

// The proving ground's bike with its rider sitting up on it: the centre of mass 0.69 m above the
// road, where a sport bike's with its rider is (the bike's own near 0.55 m, the rider's near
// 1.05 m).
BikeTuning riddenBike() {
    BikeTuning bike = ProvingGround::bikeTuning();
    bike.normalCoM = 0.0f;  // m below the root
    return bike;
}

// Head on into a wall: the front tyre stops, the mass above it carries on and pitches the bike
// over its front wheel into the pitch crash window within a second; no step takes the whole speed.
TEST(WallHit, HeadOnIntoAWallPitchesTheBikeOverItsFrontWheel) {
    for (const float kmh : {60.0f, 100.0f, 140.0f}) {
        SCOPED_TRACE(kmh);
        const WallHit::Result hit = WallHit::run(riddenBike(), kmh);
        ASSERT_TRUE(hit.touched);
        EXPECT_GE(hit.crashAt, 0.0f);
        EXPECT_LT(hit.crashAt, 1.0f);
        EXPECT_GT(hit.noseDown, 40.0f);
        // The centre of mass rises and goes on over the front wheel: it keeps a good share of its
        // speed through the blow's step, and no step decelerates it by the whole speed.
        EXPECT_GT(hit.keptShare, 0.2f);
        EXPECT_LT(hit.peakG, kmh / 3.6f / 0.02f / 9.81f * 0.8f);
    }
}

// The proving ground's own bike, as the handling table rides it: from 100 km/h up the hit pitches
// it over its front wheel into the crash window within a second, and a hit 15 or 20 degrees off
// square from 60 km/h throws it down too. (Head on from 60 km/h it pitches only 26 degrees, 10
// degrees off square 16, short of the 40-degree window.)
TEST(WallHit, TheProvingGroundBikeCrashesIntoAWallFrom100AndOffSquareFrom60) {
    struct Case {
        float kmh;
        float offSquare;  // degrees
    };
    for (const Case c :
         {Case{100.0f, 0.0f}, Case{140.0f, 0.0f}, Case{60.0f, 15.0f}, Case{100.0f, 15.0f}, Case{60.0f, 20.0f}}) {
        SCOPED_TRACE(testing::Message() << c.kmh << " km/h, " << c.offSquare << " degrees off square");
        const WallHit::Result hit = WallHit::run(ProvingGround::kName, c.kmh, c.offSquare);
        ASSERT_TRUE(hit.touched);
        EXPECT_GE(hit.crashAt, 0.0f);
        EXPECT_LT(hit.crashAt, 1.0f);
        // The front stops, the body keeps some of its speed through the blow's step.
        EXPECT_GT(hit.keptShare, 0.05f);
    }
}

// Below the crash probe's speed the same hit only rocks the bike onto its nose and back.
TEST(WallHit, AWalkingPaceBumpLeavesTheBikeOnItsWheels) {
    const WallHit::Result bump = WallHit::run(riddenBike(), 10.0f);
    ASSERT_TRUE(bump.touched);
    EXPECT_LT(bump.crashAt, 0.0f);
    EXPECT_LT(bump.noseDown, 20.0f);
}

}  // namespace
}  // namespace lanesplit
