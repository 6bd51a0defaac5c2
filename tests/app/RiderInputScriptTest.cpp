#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/engine/Engine.h"
#include "app/RiderInputScript.h"
#include "app/ScriptedRiderInput.h"

namespace lanesplit {
namespace {

TEST(RiderInputScript, ParsesInstructionsCommentsAndBlankLines) {
    const char* text =
        "# warm-up\n"
        "\n"
        "0 Vertical=1 ESPMode=true   # full throttle with the aid on\n"
        "  2.5\tHorizontal=-0.25 rearBrakeOn=true\r\n"
        "2.5 Vertical=-1e-1 reverse=false\n";
    std::string error;
    const auto script = RiderInputScript::parse(text, "ride.txt", error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->instructions().size(), 3u);
    EXPECT_EQ(script->instructions()[1].line, 4);
    EXPECT_DOUBLE_EQ(script->instructions()[1].time, 2.5);

    controlHub record;
    record.reverse = true;
    for (const auto& instruction : script->instructions()) RiderInputScript::apply(instruction, record);
    EXPECT_FLOAT_EQ(record.Vertical, -0.1f);
    EXPECT_FLOAT_EQ(record.Horizontal, -0.25f);
    EXPECT_TRUE(record.ESPMode);
    EXPECT_TRUE(record.rearBrakeOn);
    EXPECT_FALSE(record.reverse);
    EXPECT_FLOAT_EQ(record.VerticalMassShift, 0.0f);  // never set, keeps its value
}

TEST(RiderInputScript, EveryMistakeNamesFileLineAndWhatIsWrong) {
    struct Case {
        const char* text;
        const char* expected;  // the whole message
    };
    const Case cases[] = {
        // a misspelt field
        {"0 Vertical=1\n1 Vertcal=1\n",
         "in.txt:2: unknown field 'Vertcal' (controlHub has Vertical, Horizontal, VerticalMassShift, "
         "HorizontalMassShift, ESPMode, rearBrakeOn, restartBike, fullRestartBike, reverse)"},
        // a number with trailing junk
        {"\n\n0 Horizontal=0.5x\n", "in.txt:3: bad number '0.5x' for Horizontal"},
        // an axis outside -1..1
        {"0 VerticalMassShift=1.5\n", "in.txt:1: VerticalMassShift must lie in -1..1, got 1.5"},
        // a flag given a number
        {"0 rearBrakeOn=1\n", "in.txt:1: rearBrakeOn takes true or false, got '1'"},
        // time going backwards
        {"1 Vertical=1\n0.5 Vertical=0\n", "in.txt:2: time 0.5 goes backwards (an earlier line says 1)"},
        // a time that is no number
        {"soon Vertical=1\n", "in.txt:1: bad time 'soon'"},
        // a negative time
        {"-1 Vertical=1\n", "in.txt:1: time -1 is negative"},
        // a time with nothing to set
        {"# only a comment\n3   # and nothing else\n", "in.txt:2: expected FIELD=VALUE after the time"},
        // a word without '='
        {"0 Vertical 1\n", "in.txt:1: expected FIELD=VALUE, got 'Vertical'"},
        // an empty value
        {"0 Vertical=\n", "in.txt:1: missing value for Vertical"},
        // NaN is no number a rider can give
        {"0 Vertical=nan\n", "in.txt:1: bad number 'nan' for Vertical"},
        // the same field twice on one line
        {"0 Vertical=1 Vertical=0\n", "in.txt:1: Vertical is set twice on one line"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(RiderInputScript::parse(c.text, "in.txt", error)) << c.text;
        EXPECT_EQ(error, c.expected) << c.text;
    }
}

TEST(RiderInputScript, UnreadableFileIsNamed) {
    std::string error;
    EXPECT_FALSE(RiderInputScript::load("/nonexistent/ride.txt", error));
    EXPECT_EQ(error, "/nonexistent/ride.txt: cannot read the file (No such file or directory)");
    EXPECT_FALSE(RiderInputScript::load(std::filesystem::temp_directory_path().string(), error));
    EXPECT_NE(error.find("it is a directory"), std::string::npos);
}

TEST(RiderInputScript, LoadsAFile) {
    const auto path = std::filesystem::temp_directory_path() / "lanesplit-rider-input-test.txt";
    std::ofstream(path) << "0 Vertical=0.5\n";
    std::string error;
    const auto script = RiderInputScript::load(path.string(), error);
    std::filesystem::remove(path);
    ASSERT_TRUE(script) << error;
    EXPECT_EQ(script->instructions().size(), 1u);
}

TEST(ScriptedRiderInput, WritesEachInstructionWhenItsTimeHasComeAndValuesHold) {
    Engine engine;
    controlHub& record = engine.scene().createObject("gameScenario").addComponent<controlHub>();
    std::string error;
    auto script = RiderInputScript::parse("0 Vertical=1\n0.5 reverse=true\n1 Vertical=-0.5\n", "s", error);
    ASSERT_TRUE(script) << error;
    auto& input = engine.scene().createObject("input").addComponent<ScriptedRiderInput>();
    input.setScript(*script);

    engine.runFrame(0.1f);  // t = 0.1: the first instruction only
    EXPECT_EQ(record.Vertical, 1.0f);
    EXPECT_FALSE(record.reverse);
    for (int i = 0; i < 5; ++i) engine.runFrame(0.1f);  // t = 0.6
    EXPECT_EQ(input.played(), 2u);
    EXPECT_TRUE(record.reverse);
    record.reverse = false;  // the bike clears a request; the script does not set it again
    for (int i = 0; i < 3; ++i) engine.runFrame(0.1f);  // t = 0.9
    EXPECT_FALSE(record.reverse);
    EXPECT_EQ(record.Vertical, 1.0f);
    for (int i = 0; i < 2; ++i) engine.runFrame(0.1f);  // t = 1.1
    EXPECT_EQ(record.Vertical, -0.5f);
}

}  // namespace
}  // namespace lanesplit
