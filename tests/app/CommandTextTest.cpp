/*
 * Pins how command text is cut up: an inline value is taken off a long option, and a script line
 * is split into words with runs of blanks skipped.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/CommandText.h"

namespace lanesplit {
namespace {

TEST(CommandTextTest, SplitsAValueOffALongOptionOnly) {
    struct Case {
        std::string argument;
        std::string name;
        std::optional<std::string> value;
    };
    const Case cases[] = {
        {"--seconds=5", "--seconds", "5"},     {"--scene=", "--scene", ""},
        {"--set=a/B.c=1", "--set", "a/B.c=1"},                                  // the first '=' splits
        {"--quiet", "--quiet", std::nullopt},  {"-s=5", "-s=5", std::nullopt},  // a short option keeps its '='
        {"x=1", "x=1", std::nullopt},
    };
    for (const Case& c : cases) {
        std::string name = c.argument;
        // The name is both input and output: "--seconds=5" is shortened to "--seconds" and "5" is
        // returned. An empty value differs from none: "--scene=" returns "", "--quiet" returns
        // nullopt and stays whole.
        EXPECT_EQ(CommandText::splitInlineValue(name), c.value) << c.argument;
        EXPECT_EQ(name, c.name) << c.argument;
    }
}

TEST(CommandTextTest, SplitsALineIntoWordsAtSpacesAndTabs) {
    using Words = std::vector<std::string_view>;
    EXPECT_EQ(CommandText::splitWords("  0\tpress  Gas "), (Words{"0", "press", "Gas"}));
    EXPECT_EQ(CommandText::splitWords("1.5 Vertical=0.9"), (Words{"1.5", "Vertical=0.9"}));
    EXPECT_TRUE(CommandText::splitWords(" \t ").empty());
    EXPECT_TRUE(CommandText::splitWords("").empty());
}

}  // namespace
}  // namespace lanesplit
