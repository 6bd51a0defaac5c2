/*
 * Feeds small ad scripts to the parser and checks the settings that come out, or the line and
 * reason of the error. A successful parse returns an empty optional and fills the script passed
 * in, so each test asserts on the result before it reads a setting or an error. Settings are then
 * looked up by ad kind, and an untouched script supplies the defaults.
 */
#include <gtest/gtest.h>

#include "platform/ads/AdsScript.h"

namespace lanesplit {
namespace {

TEST(AdsScript, ReadsEverySetting) {
    AdsScript script;
    // The first line ends in CRLF and the last has no newline at all, so both endings must parse,
    // as must the comment and the blank line.
    const char* text =
        "# a comment\r\n"
        "seed 42\n"
        "\n"
        "init delay 1.5\n"
        "banner latency 0.5\n"
        "interstitial latency 0.1 0.9\n"
        "interstitial fill 0.25\n"
        "interstitial error 2\n"
        "interstitial results fill 3 fill\n"
        "interstitial click 2\n"
        "rewarded close 12\n"
        "rewarded reward no\n"
        "banner click never";
    ASSERT_FALSE(AdsScript::parse(text, script).has_value());
    EXPECT_EQ(script.seed, 42u);
    EXPECT_FLOAT_EQ(script.initDelay, 1.5f);
    EXPECT_FLOAT_EQ(script.of(AdKind::Banner).latencyMin, 0.5f);
    // A single latency number sets both ends of the range; the interstitial line gives two, 0.1
    // and 0.9.
    EXPECT_FLOAT_EQ(script.of(AdKind::Banner).latencyMax, 0.5f);
    // A negative time stands for "never".
    EXPECT_LT(script.of(AdKind::Banner).clickAfter, 0.0f);
    const AdBehaviour& i = script.of(AdKind::Interstitial);
    EXPECT_FLOAT_EQ(i.latencyMin, 0.1f);
    EXPECT_FLOAT_EQ(i.latencyMax, 0.9f);
    EXPECT_FLOAT_EQ(i.fill, 0.25f);
    EXPECT_EQ(i.errorCode, 2);
    // The list keeps its order, with the word "fill" stored as kFill and a number stored as
    // itself.
    EXPECT_EQ(i.results, (std::vector<int>{AdBehaviour::kFill, 3, AdBehaviour::kFill}));
    EXPECT_FLOAT_EQ(i.clickAfter, 2.0f);
    EXPECT_FLOAT_EQ(script.of(AdKind::Rewarded).closeAfter, 12.0f);
    EXPECT_FALSE(script.of(AdKind::Rewarded).earnsReward);
}

TEST(AdsScript, TheDefaultFillsEverythingAndNobodyClicks) {
    const AdsScript script;
    for (AdKind kind : {AdKind::Banner, AdKind::Interstitial, AdKind::Rewarded}) {
        EXPECT_FLOAT_EQ(script.of(kind).fill, 1.0f);
        EXPECT_LT(script.of(kind).clickAfter, 0.0f);
        EXPECT_TRUE(script.of(kind).results.empty());
        EXPECT_LE(script.of(kind).latencyMax, 0.5f);
    }
}

TEST(AdsScript, ATimeTooSmallForAFloatIsTheZeroItRoundsTo) {
    AdsScript script;
    // The smallest float above zero is about 1.4e-45. 1e-46 is under half of that and rounds to 0,
    // while 1e-45 is over half, so the maximum is only required not to be negative.
    ASSERT_FALSE(AdsScript::parse("banner latency 1e-46 1e-45\ninit delay 1e-300", script).has_value());
    EXPECT_EQ(script.of(AdKind::Banner).latencyMin, 0.0f);
    EXPECT_GE(script.of(AdKind::Banner).latencyMax, 0.0f);
    EXPECT_EQ(script.initDelay, 0.0f);
}

TEST(AdsScript, ABadLineStopsWithItsNumberAndReason) {
    struct Case {
        const char* text;
        int line;
        // Only a part of the message, so the wording around it may change. The long token has 40
        // characters, of which 32 are shown before the dots.
        const char* reason;
    } cases[] = {
        {"popup fill 1", 1, "unknown setting 'popup'"},
        {"seed 1\nbanner", 2, "expected an event"},
        {"banner wobble 1", 1, "unknown event 'wobble'"},
        {"\n\ninterstitial fill 1.5", 3, "share from 0 to 1"},
        {"banner latency 0.5 0.1", 1, "maximum is below"},
        {"banner latency -1", 1, "seconds from 0 to 1000000, not '-1'"},
        {"banner latency nan", 1, "seconds from 0 to 1000000"},
        {"banner latency 1e39", 1, "seconds from 0 to 1000000"},
        {"interstitial results fill x", 1, "not 'x'"},
        {"interstitial error -3", 1, "whole number from 0 to 2147483647, not '-3'"},
        // A bad token is shown escaped and cut, never raw.
        {"banner latency \x1b[2J\x01", 1, "not '\\x1b[2J\\x01'"},
        {"banner latency 0123456789012345678901234567890123456789", 1, "not '01234567890123456789012345678901...'"},
        {"rewarded click 1", 1, "no click event"},
        {"banner reward yes", 1, "only a rewarded ad"},
        {"rewarded reward maybe", 1, "yes or no, not 'maybe'"},
        {"init delay", 1, "init delay SECONDS"},
        {"seed 1x", 1, "whole number"},
        {"interstitial close 1 2", 1, "KIND close SECONDS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        AdsScript script;
        const auto error = AdsScript::parse(c.text, script);
        // Stops the whole test, later cases too, because the lines below dereference the error.
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->line, c.line);
        EXPECT_NE(error->message.find(c.reason), std::string::npos) << error->message;
    }
}

}  // namespace
}  // namespace lanesplit
