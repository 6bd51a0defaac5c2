/*
 * Checks that the log keeps every message as a line of its own with a level, so that tests can
 * count and search them. With a capacity set, the oldest lines give way to new ones.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/log/Log.h"

namespace lanesplit {
namespace {

TEST(Log, KeepsPlainTextLinesByLevelForTestsToRead) {
    Log log;
    log.info("BIKE = Bike01");
    log.warning("Preferences file \"x\" is corrupt");
    log.error("boom");
    ASSERT_EQ(log.lines().size(), 3u);
    EXPECT_EQ(log.lines()[0].text, "BIKE = Bike01");
    EXPECT_EQ(log.lines()[0].level, LogLevel::Info);
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
    EXPECT_EQ(log.count(LogLevel::Error), 1);
    EXPECT_TRUE(log.contains("Bike01"));
    EXPECT_FALSE(log.contains("Bike02"));
    log.clear();
    EXPECT_TRUE(log.lines().empty());
}

TEST(Log, ALongRunKeepsTheNewestLinesWithinItsCapacity) {
    Log log;
    log.setCapacity(10);
    for (int i = 0; i < 1000; ++i) log.info("line " + std::to_string(i));
    EXPECT_LE(log.lines().size(), 10u);
    EXPECT_EQ(log.lines().back().text, "line 999");
    EXPECT_FALSE(log.contains("line 0"));
}

}  // namespace
}  // namespace lanesplit
