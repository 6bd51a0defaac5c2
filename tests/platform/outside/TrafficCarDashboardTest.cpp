/*
 * Checks the dashboard's speed and gear texts against two tables of inputs, passing one string
 * through every call so each result must fully replace the previous one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/outside/TrafficCarDashboard.h"

namespace lanesplit {
namespace {

TEST(TrafficCarDashboard, SpeedAndGearTexts) {
    struct SpeedCase {
        float speed;  // speed unit
        // Expected texts are whole numbers: 87.4 rounds down to 87, 87.5 up to 88; NaN reads as 0
        // and 1e9 stops at 99999.
        const char* text;
    } speeds[] = {
        {0.0f, "0 km/h"},
        {87.4f, "87 km/h"},
        {87.5f, "88 km/h"},
        {-12.6f, "13 km/h"},  // reversing reads the size of the speed
        {std::numeric_limits<float>::quiet_NaN(), "0 km/h"},
        {1e9f, "99999 km/h"},
    };
    std::string text = "a longer text left from before";
    for (const SpeedCase& c : speeds) {
        TrafficCarDashboard::speedText(text, c.speed);
        EXPECT_EQ(text, c.text) << c.speed;
    }
    struct GearCase {
        // Counted from zero, so 3 reads "Gear 4"; reversing wins over neutral when both are set.
        int gear;
        bool reversing, neutral;
        const char* text;
    } gears[] = {
        {0, false, false, "Gear 1"}, {3, false, false, "Gear 4"}, {2, true, false, "R"},
        {2, false, true, "N"},       {0, true, true, "R"},  // backing away from a stand reads reverse
    };
    for (const GearCase& c : gears) {
        TrafficCarDashboard::gearText(text, c.gear, c.reversing, c.neutral);
        EXPECT_EQ(text, c.text) << c.gear;
    }
}

}  // namespace
}  // namespace lanesplit
