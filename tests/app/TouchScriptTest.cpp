/*
 * Checks the touch script parser on text held in memory, with load() tried just on a path that
 * cannot be read. A good script yields instructions that carry time, target, finger and source
 * line; a bad one yields a false result and one message in the error string.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/TouchScript.h"

namespace lanesplit {
namespace {

TEST(TouchScriptTest, ReadsPressesAndReleasesOfButtonsAndScreenPoints) {
    std::string error;
    const auto script = TouchScript::parse(
        "# the throttle, a tap at a point, the brake\r\n0 press Gas\r\n1.5 press 400,300.5\n2 release 400,300.5\r"
        "3 release Gas   # off\n3 press Gas\n",
        "touch.txt", error);
    ASSERT_TRUE(script) << error;
    const auto& all = script->instructions();
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[0].button, "Gas");
    EXPECT_TRUE(all[0].press);
    EXPECT_EQ(all[0].line, 2);
    EXPECT_TRUE(all[1].button.empty());
    EXPECT_FLOAT_EQ(all[1].point.x, 400.0f);
    EXPECT_FLOAT_EQ(all[1].point.y, 300.5f);
    EXPECT_EQ(all[1].finger, 1);
    EXPECT_EQ(all[2].finger, 1);
    EXPECT_FALSE(all[2].press);
    EXPECT_EQ(all[3].line, 5);
    EXPECT_EQ(all[4].finger, 0);  // the same target keeps its finger
    EXPECT_DOUBLE_EQ(all[4].time, 3.0);
}

TEST(TouchScriptTest, MistakesNameTheLineAndWhatIsWrong) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"0 press\n", "touch.txt:1: expected 'TIME press TARGET' or 'TIME release TARGET'"},
        {"\nx press Gas\n", "touch.txt:2: bad time 'x' (seconds, 0 or more)"},
        {"-1 press Gas\n", "touch.txt:1: time -1 is negative (seconds, 0 or more)"},
        {"2 press Gas\n1 release Gas\n", "touch.txt:2: time 1 goes backwards (an earlier line says 2)"},
        {"0 hold Gas\n", "touch.txt:1: expected press or release, got 'hold'"},
        {"0 press Gas now\n", "touch.txt:1: unexpected 'now' after the target"},
        {"0 press G@s\n",
         "touch.txt:1: bad button name 'G@s' (a name has letters, digits, '_' and '-'; a point is X,Y)"},
        {"0 press 1,x\n", "touch.txt:1: bad screen point '1,x' (expected X,Y in pixels, each from 0 to 100000)"},
        {"0 press -5,10\n", "touch.txt:1: screen point '-5,10' lies outside 0..100000 pixels"},
        {"0 press Gas\n1 press Gas\n", "touch.txt:2: 'Gas' is already pressed (since line 1)"},
        {"0 release Brake\n", "touch.txt:1: 'Brake' is released but not pressed"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(TouchScript::parse(c.text, "touch.txt", error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
    std::string error;
    // The line has 8 + 5000 bytes, so its length is reported rather than the long name.
    EXPECT_FALSE(TouchScript::parse("0 press " + std::string(5000, 'a') + "\n", "touch.txt", error));
    EXPECT_EQ(error, "touch.txt:1: line longer than 4096 bytes");
    EXPECT_FALSE(TouchScript::load("/nonexistent/touch.txt", error));
    // rfind from position 0 tests for a prefix, which leaves the system's reason in the brackets
    // open. It also shows that the earlier message was replaced, not added to.
    EXPECT_EQ(error.rfind("/nonexistent/touch.txt: cannot read the file (", 0), 0u);
}

}  // namespace
}  // namespace lanesplit
