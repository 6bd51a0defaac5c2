/*
 * Checks that a wrongly set up bike stops with a message naming the object, component and field at
 * fault. The death tests cover three moments: the set-up, a gear index read during a step, and a
 * reference lost after a good set-up. They share a fixture that skips them where preconditions are
 * compiled out. The last test asks missingRequiredReferences() for a list instead of dying, so it
 * stands outside the fixture and runs in every build.
 */
#include <gtest/gtest.h>

#include <functional>

#include "StagedBike.h"
#include "platform/log/Precondition.h"
#include "platform/scene/MissingReference.h"
#include "platform/scene/Scene.h"

namespace lanesplit {
namespace {

// The bike's preconditions stop a checked build with the bike's object, component (here the test
// bike's class) and field.
class BikeControllerChecks : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running; without the checks the broken
        // bikes would carry on instead of dying.
        if (!kChecksOn) GTEST_SKIP() << "preconditions are checked in Debug and sanitizer builds only";
        // In this style the child process starts the test program afresh and runs the test again
        // up to the death statement, instead of continuing from a bare fork of a process that may
        // have threads.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

TEST_F(BikeControllerChecks, ABrokenSetUpStopsBeforeTheFirstFrameNamingTheField) {
    struct Row {
        const char* what;
        std::function<void(StagedBike&)> breakIt;
        // Searched for anywhere in the child's error output, so a row may leave out the
        // "precondition failed:" in front.
        const char* message;  // a regular expression
    };
    const Row rows[] = {
        {"front wheel collider not set", [](StagedBike& r) { r.bike->coll_frontWheel = nullptr; },
         "precondition failed: bike\\.StagedBikeController\\.coll_frontWheel: required scene reference is missing"},
        {"rear wheel mesh not set", [](StagedBike& r) { r.bike->meshRearWheel = nullptr; },
         "bike\\.StagedBikeController\\.meshRearWheel: required scene reference is missing"},
        {"centre-of-mass marker not set", [](StagedBike& r) { r.bike->CoM = nullptr; },
         "bike\\.StagedBikeController\\.CoM: required scene reference is missing"},
        {"lower fork destroyed",
         [](StagedBike& r) {
             // Destroyed in a frame of its own, before the bike's set-up runs.
             r.bike->setEnabled(false);
             r.engine.scene().destroy(r.forkLower->gameObject());
             // The destroy takes effect at the end of this frame, so the set-up that follows finds
             // the target really gone.
             r.engine.runFrame(0.001f);
             r.bike->setEnabled(true);
         },
         "bike\\.StagedBikeController\\.suspensionFront_down: required scene reference is missing"},
        {"no \"gameScenario\"", [](StagedBike& r) { r.hub->gameObject().setName("scenario"); },
         "bike\\.StagedBikeController\\.ctrlHub: no active scene object is named \"gameScenario\""},
        {"\"gameScenario\" without the record",
         [](StagedBike& r) {
             // Renaming the real hub and adding an empty object under its old name lets the lookup
             // by name succeed, so the next check, for the record on it, is the one that fails.
             r.hub->gameObject().setName("scenario");
             r.engine.scene().createObject("gameScenario");
         },
         "bike\\.StagedBikeController\\.outsideControls: \"gameScenario\" carries no controlHub"},
        {"no gears", [](StagedBike& r) { r.bike->GearRatio.clear(); },
         "bike\\.StagedBikeController\\.GearRatio: has no gear"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The bike is built, broken and begun inside the death statement, so all of it happens in
        // the child. The false holds back the set-up until breakIt has run; otherwise the bike
        // would be set up while still whole.
        EXPECT_DEATH(
            {
                StagedBike rig(BikeRig::kFrontWheelName, false);
                row.breakIt(rig);
                rig.begin();
            },
            row.message);
    }
}

TEST_F(BikeControllerChecks, AGearIndexOutsideTheRatiosStopsTheStep) {
    struct Row {
        int gear;
        const char* message;
    };
    // Five ratios allow the indexes 0 to 4, so 5 and -1 are the nearest wrong values on either
    // side.
    const Row rows[] = {
        {5,
         "bike\\.StagedBikeController\\.CurrentGear: gear index 5 is outside GearRatio \\(5 entries\\)"},  // one past
                                                                                                           // the top
        {-1, "bike\\.StagedBikeController\\.CurrentGear: gear index -1 is outside GearRatio \\(5 entries\\)"},
    };
    StagedBike rig;
    for (const Row& row : rows) {
        rig.bike->CurrentGear = row.gear;
        EXPECT_DEATH(rig.bike->computeEngineSpeed(), row.message);
    }
    // The loop set the gear in this process too, so it still holds -1 here; without a valid index
    // the plain call below would end the whole test program.
    rig.bike->CurrentGear = 4;  // the top gear is fine
    rig.bike->computeEngineSpeed();
}

TEST_F(BikeControllerChecks, AReferenceLostAfterTheSetUpStopsWhereItIsUsed) {
    StagedBike rig;
    // The set-up has already passed with the swing arm in place, so its check cannot catch this;
    // the stop has to come from the reference itself when pitchSwingArm() uses it.
    rig.engine.scene().destroy(rig.swingArm->gameObject());
    rig.begin();  // a frame without a physics step: the destroy takes effect at its end
    EXPECT_DEATH(rig.bike->pitchSwingArm(),
                 "bike\\.StagedBikeController\\.rearPendulumn: dereferenced, but its target is gone");
}

TEST(BikeControllerRequiredReferences, TheStagedBikeMissesNoneAndEachSceneReferenceIsRequired) {
    StagedBike rig;
    EXPECT_TRUE(missingRequiredReferences(*rig.bike).empty());
    // Nothing set: every scene reference is listed, in field order.
    auto& bare = rig.engine.scene().createObject("bare").addComponent<StagedBikeController>();
    std::vector<std::string> fields;
    for (const MissingReference& missing : missingRequiredReferences(bare)) fields.push_back(missing.field);
    // ctrlHub and outsideControls are not in the list: they are not set in the scene but looked up
    // through "gameScenario" during the set-up, which has its own messages for them.
    EXPECT_EQ(fields, (std::vector<std::string>{"coll_frontWheel", "coll_rearWheel", "meshFrontWheel", "meshRearWheel",
                                                "CoM", "rearPendulumn", "steeringWheel", "suspensionFront_down"}));
}

}  // namespace
}  // namespace lanesplit
