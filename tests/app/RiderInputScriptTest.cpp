/*
 * Takes the rider input script from text to ride: parsing into timed instructions, applying these
 * to a controlHub record, loading from files, and playback frame by frame in an Engine.
 * RiderInputScript::parse and load give a result that tests false on failure and put the reason in
 * the caller's error string. The failure tests compare that string, mostly in full, so rewording a
 * message in the parser or loader means changing it here too.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/RiderInputScript.h"
#include "app/ScriptedRiderInput.h"
#include "platform/engine/Engine.h"
#include "platform/scene/FieldText.h"

namespace lanesplit {
namespace {

std::string parseError(std::string_view text) {
    std::string error;
    EXPECT_FALSE(RiderInputScript::parse(text, "in.txt", error)) << text;
    return error;
}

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
    // Starts as the opposite of the script's reverse=false, so the check below fails unless false
    // is really written.
    record.reverse = true;
    for (const auto& instruction : script->instructions()) RiderInputScript::apply(instruction, record);
    EXPECT_FLOAT_EQ(record.Vertical, -0.1f);
    EXPECT_FLOAT_EQ(record.Horizontal, -0.25f);
    EXPECT_TRUE(record.ESPMode);
    EXPECT_TRUE(record.rearBrakeOn);
    EXPECT_FALSE(record.reverse);
    EXPECT_FLOAT_EQ(record.VerticalMassShift, 0.0f);  // never set, keeps its value
}

TEST(RiderInputScript, FieldsAreTheRecordsOwnDescription) {
    // The parser's table comes from controlHub's field visitor: the same names in the same order,
    // bool fields as flags and float fields as axes.
    controlHub record;
    // The expected dump of a fresh record, one "name: value" line per field. Comparing the whole
    // text catches a missing, extra or reordered field, and a default other than 0 or false.
    std::string dumped;
    for (const RiderInputScript::Field& field : RiderInputScript::fields()) {
        EXPECT_EQ(fieldKind(record, field.name), field.flag ? "bool" : "float") << field.name;
        dumped += field.name + ": " + (field.flag ? "false" : "0") + "\n";
    }
    EXPECT_EQ(dumpFields(record), dumped);

    // Every field can be set from a file and lands in the record field of its name.
    std::string line = "0";
    // One line that sets every field. Both -0.5 and true differ from the defaults checked above,
    // so a value that never reached its field would still dump as 0 or false.
    for (const RiderInputScript::Field& field : RiderInputScript::fields()) {
        line += " " + field.name + (field.flag ? "=true" : "=-0.5");
    }
    std::string error;
    const auto script = RiderInputScript::parse(line, "all.txt", error);
    ASSERT_TRUE(script) << error;
    RiderInputScript::apply(script->instructions()[0], record);
    for (const RiderInputScript::Field& field : RiderInputScript::fields()) {
        EXPECT_NE(dumpFields(record).find(field.name + ": " + (field.flag ? "true" : "-0.5") + "\n"), std::string::npos)
            << field.name;
    }
}

TEST(RiderInputScript, LineEndsAreLfCrOrCrLf) {
    struct Case {
        const char* text;
        int lines[3];  // line numbers of the instructions
    };
    const Case cases[] = {
        {"0 Vertical=1\n1 Vertical=0\n2 Vertical=-1\n", {1, 2, 3}},
        {"0 Vertical=1\r1 Vertical=0\r2 Vertical=-1", {1, 2, 3}},              // bare CR, no final end
        {"0 Vertical=1\r\n1 Vertical=0\r\n\r\n2 Vertical=-1\r\n", {1, 2, 4}},  // CR LF is one end
        {"# a comment first\r0 Vertical=1\r1 Vertical=0\r\r2 Vertical=-1\r", {2, 3, 5}},
        {"0 Vertical=1 # one\n\r1 Vertical=0\r\n\n2 Vertical=-1", {1, 3, 5}},  // LF then CR: two ends
    };
    for (const Case& c : cases) {
        std::string error;
        const auto script = RiderInputScript::parse(c.text, "ends.txt", error);
        ASSERT_TRUE(script) << error;
        ASSERT_EQ(script->instructions().size(), 3u) << c.text;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(script->instructions()[i].line, c.lines[i]) << c.text;
    }
    // Errors count a bare CR as a line end too. The comment must stop at its CR, or it would
    // swallow both instructions and leave nothing to refuse.
    EXPECT_EQ(parseError("# first\r0 Vertical=1\r1 Vertical=2\r"), "in.txt:3: Vertical must lie in -1..1, got 2");
}

TEST(RiderInputScript, EveryMistakeNamesFileLineAndWhatIsWrong) {
    struct Case {
        const char* text;
        const char* expected;  // the whole message
    };
    // Long tokens are cut to their first 32 characters plus "...", in the number case "0." and 30
    // digits. The time -1 is a well-formed number and so gets a message of its own, not the one
    // for a bad time. Two messages spell out controlHub's field names and must change whenever
    // that list does.
    const Case cases[] = {
        // a misspelt field
        {"0 Vertical=1\n1 Vertcal=1\n",
         "in.txt:2: unknown field 'Vertcal' (controlHub has Vertical, Horizontal, VerticalMassShift, "
         "HorizontalMassShift, ESPMode, rearBrakeOn, restartBike, fullRestartBike, reverse)"},
        // an axis outside -1..1
        {"0 VerticalMassShift=1.5\n", "in.txt:1: VerticalMassShift must lie in -1..1, got 1.5"},
        // a flag given a number
        {"0 rearBrakeOn=1\n", "in.txt:1: rearBrakeOn takes true or false, got '1'"},
        // time going backwards
        {"1 Vertical=1\n0.5 Vertical=0\n", "in.txt:2: time 0.5 goes backwards (an earlier line says 1)"},
        // a time that is no number
        {"soon Vertical=1\n", "in.txt:1: bad time 'soon' (seconds, 0 or more)"},
        // a negative time
        {"-1 Vertical=1\n", "in.txt:1: time -1 is negative (seconds, 0 or more)"},
        // a time with nothing to set
        {"# only a comment\n3   # and nothing else\n", "in.txt:2: expected FIELD=VALUE after the time"},
        // a word without '='
        {"0 Vertical 1\n", "in.txt:1: expected FIELD=VALUE, got 'Vertical'"},
        // an empty value
        {"0 Vertical=\n", "in.txt:1: missing value for Vertical"},
        // the same field twice on one line
        {"0 Vertical=1 Vertical=0\n", "in.txt:1: Vertical is set twice on one line"},
        // a long bad token is shown as a short prefix
        {"0 Vertical=0.12345678901234567890123456789012345678901234567890x\n",
         "in.txt:1: bad number '0.123456789012345678901234567890...' for Vertical"},
        {"0 Horizontaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaal=1\n",
         "in.txt:1: unknown field 'Horizontaaaaaaaaaaaaaaaaaaaaaaaa...' (controlHub has Vertical, Horizontal, "
         "VerticalMassShift, HorizontalMassShift, ESPMode, rearBrakeOn, restartBike, fullRestartBike, reverse)"},
        // bytes outside printable ASCII are written out
        {"0\x01\x7f\xff Vertical=1\n", "in.txt:1: bad time '0\\x01\\x7f\\xff' (seconds, 0 or more)"},
    };
    for (const Case& c : cases) EXPECT_EQ(parseError(c.text), c.expected) << c.text;
}

TEST(RiderInputScript, MalformedNumbersAreRefusedAsValueAndAsTime) {
    // Some of these are forms strtod accepts, such as nan, inf and 0x10, but a script may not use
    // them. 1e999 is well formed but too large for a double, and is refused instead of becoming
    // infinity.
    for (const char* number : {"+-1", "-+1",  "--1",      "1e",   "1e+",  "e5",  ".",    "-",    "+",    "nan",  "-nan",
                               "inf", "-inf", "infinity", "0x10", "0.5x", "1,5", "1..5", "1.5.", "0.5f", "1e999"}) {
        const std::string text = number;
        EXPECT_EQ(parseError("0 Vertical=" + text), "in.txt:1: bad number '" + text + "' for Vertical");
        EXPECT_EQ(parseError(text + " Vertical=1"), "in.txt:1: bad time '" + text + "' (seconds, 0 or more)");
    }
    // All lie within -1..1, so the axis range check cannot refuse one. They are tried as values
    // only, since a negative time is an error.
    for (const char* number : {"1", "+1", "-1", "0.5", ".5", "1.", "-.5", "+0.25", "1e-1", "-1E0", "0"}) {
        std::string error;
        EXPECT_TRUE(RiderInputScript::parse(std::string("0 Vertical=") + number, "in.txt", error)) << error;
    }
}

TEST(RiderInputScript, LongLinesAndLargeFilesAreRefused) {
    // "0 Vertical=1" is 12 bytes; with kMaxLineBytes - 13 spaces and the newline, the line comes
    // to exactly kMaxLineBytes and must pass.
    const std::string longest(RiderInputScript::kMaxLineBytes - 13, ' ');
    std::string error;
    EXPECT_TRUE(RiderInputScript::parse("0 Vertical=1" + longest + "\n", "in.txt", error)) << error;
    EXPECT_EQ(parseError("0 Vertical=1\n\n1 Vertical=0" + std::string(RiderInputScript::kMaxLineBytes, ' ')),
              "in.txt:3: line longer than 4096 bytes");
    // Nothing but newlines, so no line is too long and only the total size can be refused; the
    // message therefore names no line.
    EXPECT_EQ(parseError(std::string(RiderInputScript::kMaxScriptBytes + 1, '\n')),
              "in.txt: larger than 16777216 bytes, too large for a rider input file");
}

TEST(RiderInputScript, LoadingNamesTheFileOnEveryFailure) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("lanesplit-rider-input-load-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto large = dir / "large.txt";
    {
        // The inner scope closes the stream, so the file is fully written before it is loaded.
        std::ofstream out(large, std::ios::binary);
        const std::string line = "0 Vertical=1\n";
        // Writes until the total passes the limit, by at most one 13-byte line. Every line is
        // valid, which leaves the size as the only reason to refuse.
        for (std::size_t size = 0; size <= RiderInputScript::kMaxScriptBytes; size += line.size()) out << line;
    }
    struct Case {
        std::string path;
        std::string expected;
    };
    // Covers a failed open, reads that fail after it, and input without an end. The reasons in
    // brackets are the system's own error texts, and the /proc and /dev paths tie the test to
    // Linux.
    const Case cases[] = {
        {"/nonexistent/ride.txt", "/nonexistent/ride.txt: cannot read the file (No such file or directory)"},
        {dir.string(), dir.string() + ": cannot read the file (Is a directory)"},  // a read error
        {"/proc/self/mem", "/proc/self/mem: cannot read the file (Input/output error)"},
        {"/dev/zero", "/dev/zero:1: line longer than 4096 bytes"},  // endless, stops at the first line
        {large.string(), large.string() + ": larger than 16777216 bytes, too large for a rider input file"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(RiderInputScript::load(c.path, error)) << c.path;
        EXPECT_EQ(error, c.expected);
    }
    // Random bytes fail at a line near the start, long before the size limit.
    std::string error;
    EXPECT_FALSE(RiderInputScript::load("/dev/urandom", error));
    EXPECT_EQ(error.rfind("/dev/urandom:", 0), 0u) << error;
    EXPECT_EQ(error.find("larger than"), std::string::npos) << error;
    std::filesystem::remove_all(dir);
}

TEST(RiderInputScript, LoadsAFile) {
    const auto path =
        std::filesystem::temp_directory_path() / ("lanesplit-rider-input-" + std::to_string(::getpid()) + ".txt");
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before load opens it.
    std::ofstream(path) << "0 Vertical=0.5\r1 Vertical=0";  // the last line needs no end
    std::string error;
    const auto script = RiderInputScript::load(path.string(), error);
    // Removed ahead of the fatal check, so a failed load leaves no file behind.
    std::filesystem::remove(path);
    ASSERT_TRUE(script) << error;
    EXPECT_EQ(script->instructions().size(), 2u);
}

TEST(ScriptedRiderInput, WritesEachInstructionWhenItsTimeHasComeAndValuesHold) {
    Engine engine;
    // The record sits on an object named gameScenario, where findRiderInputRecord looks; the test
    // hands the player no record itself.
    controlHub& record = engine.scene().createObject("gameScenario").addComponent<controlHub>();
    std::string error;
    auto script = RiderInputScript::parse("0 Vertical=1\n0.5 reverse=true\n1 Vertical=-0.5\n", "s", error);
    ASSERT_TRUE(script) << error;
    auto& input = engine.scene().createObject("input").addComponent<ScriptedRiderInput>();
    input.setScript(*script);

    // Instructions fall at 0, 0.5 and 1 s and the checks at 0.1, 0.6, 0.9 and 1.1 s, so rounding
    // in the summed 0.1 s steps cannot carry a check across an instruction.
    engine.runFrame(0.1f);  // t = 0.1: the first instruction only
    EXPECT_EQ(record.Vertical, 1.0f);
    EXPECT_FALSE(record.reverse);
    for (int i = 0; i < 5; ++i) engine.runFrame(0.1f);  // t = 0.6
    EXPECT_EQ(input.played(), 2u);
    EXPECT_TRUE(record.reverse);
    record.reverse = false;                             // the bike clears a request; the script does not set it again
    for (int i = 0; i < 3; ++i) engine.runFrame(0.1f);  // t = 0.9
    EXPECT_FALSE(record.reverse);
    EXPECT_EQ(record.Vertical, 1.0f);
    for (int i = 0; i < 2; ++i) engine.runFrame(0.1f);  // t = 1.1
    EXPECT_EQ(record.Vertical, -0.5f);
}

TEST(RiderInputRecord, FoundOnGameScenarioOnly) {
    Engine engine;
    EXPECT_EQ(findRiderInputRecord(engine.scene()), nullptr);
    // A record on an object of another name must not be picked up, even while it is the only one
    // in the scene.
    engine.scene().createObject("elsewhere").addComponent<controlHub>();
    GameObject& carrier = engine.scene().createObject("gameScenario");
    EXPECT_EQ(findRiderInputRecord(engine.scene()), nullptr);  // the object carries no record yet
    controlHub& record = carrier.addComponent<controlHub>();
    EXPECT_EQ(findRiderInputRecord(engine.scene()), &record);
}

}  // namespace
}  // namespace lanesplit
