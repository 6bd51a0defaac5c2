/*
 * Checks how a ride takes its advertising options: the parsing of --consent and --ads, what
 * RideAds::prepare leaves in the engine's Preferences and AdsSdk services, and which ads_ keys the
 * summary prints. The early tests join the pieces by hand, parsing words into RideOptions and
 * handing them to prepare with a new Engine. The last two go through RideCommand::run and read the
 * text it prints.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/RideAds.h"
#include "app/RideCommand.h"
#include "app/RideOptions.h"
#include "platform/ads/AdsSdk.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/Preferences.h"

namespace lanesplit {
namespace {

std::filesystem::path scratch(const std::string& name) {
    return std::filesystem::temp_directory_path() /
           ("lanesplit-ride-ads-test-" + std::to_string(::getpid()) + "-" + name);
}

// A parse failure is recorded with EXPECT, which does not stop the caller, so default options are
// returned to give it something valid to go on with.
RideOptions optionsFor(const std::vector<std::string>& args) {
    std::string error;
    auto options = RideOptions::parse(args, error);
    EXPECT_TRUE(options.has_value()) << error;
    return options.value_or(RideOptions{});
}

// The accepted spellings are exactly 0 and 1: '01' is refused although it would read as 1. Without
// the option the value is nullopt, which stays distinct from an explicit 0.
TEST(RideAds, TheConsentOptionTakesZeroOrOne) {
    struct Case {
        std::vector<std::string> args;
        std::optional<int> consent;
        const char* error;  // nullptr: accepted
    } cases[] = {
        {{}, std::nullopt, nullptr},
        {{"--consent", "1"}, 1, nullptr},
        {{"--consent=0"}, 0, nullptr},
        {{"--consent", "2"}, std::nullopt, "--consent wants 0 or 1, got '2'"},
        {{"--consent", "01"}, std::nullopt, "--consent wants 0 or 1, got '01'"},
        {{"--consent"}, std::nullopt, "option --consent needs a value"},
        {{"--ads"}, std::nullopt, "option --ads needs a value"},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto options = RideOptions::parse(c.args, error);
        if (c.error) {
            EXPECT_FALSE(options.has_value());
            EXPECT_EQ(error, c.error);
        } else {
            ASSERT_TRUE(options.has_value()) << error;
            EXPECT_EQ(options->consent, c.consent);
        }
    }
    EXPECT_EQ(optionsFor({"--ads", "some.ads"}).adsPath, "some.ads");
}

// The user's file says consent=0 and LANESPLIT_PREFS points at it. A ride given 1 must store 1 in
// another file, and a ride without --consent must find no consent key at all, which it would if
// the user's 0 were picked up.
TEST(RideAds, TheRideKeepsItsPreferencesInATemporaryFileWithTheConsentAndNeverTheUsers) {
    const std::filesystem::path users = scratch("users-preferences.txt");
    { std::ofstream(users) << "lanesplit-preferences 1\nconsent=0\n"; }
    ::setenv("LANESPLIT_PREFS", users.c_str(), 1);
    std::string used;
    for (const char* consent : {"1", "0"}) {
        SCOPED_TRACE(consent);
        {
            // The ads are declared after the engine and so destroyed before it. The closing brace
            // ends both, and the directory check that follows depends on that.
            Engine engine;
            RideAds ads;
            ASSERT_FALSE(ads.prepare(engine, optionsFor({"--consent", consent})).has_value());
            Preferences& preferences = engine.service<Preferences>();
            used = preferences.path();
            EXPECT_NE(used, users.string());
            std::ifstream stored(used);
            std::string header, line;
            std::getline(stored, header);
            std::getline(stored, line);
            EXPECT_EQ(line, std::string("consent=") + consent);
        }
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(used).parent_path()));  // removed after the ride
    }
    {
        Engine engine;
        RideAds ads;
        ASSERT_FALSE(ads.prepare(engine, optionsFor({})).has_value());
        EXPECT_FALSE(engine.service<Preferences>().hasKey("consent"));
    }
    ::unsetenv("LANESPLIT_PREFS");
    std::ifstream kept(users);
    std::string content((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "lanesplit-preferences 1\nconsent=0\n");
    std::filesystem::remove(users);
}

// The bad script has its fault on the third line, after a blank one, so ':3:' comes out only if
// blank lines are counted too.
TEST(RideAds, TheScriptConfiguresTheSdkAndABadLineIsNamedWithItsFileAndNumber) {
    const std::filesystem::path good = scratch("good.ads");
    const std::filesystem::path bad = scratch("bad.ads");
    { std::ofstream(good) << "# the network is slow today\ninterstitial latency 2 3\nseed 9\n"; }
    { std::ofstream(bad) << "seed 9\n\nbanner fill 1.5\n"; }
    {
        Engine engine;
        RideAds ads;
        ASSERT_FALSE(ads.prepare(engine, optionsFor({"--ads", good.string()})).has_value());
        const AdsScript script = engine.service<AdsSdk>().script();
        EXPECT_EQ(script.seed, 9u);
        EXPECT_FLOAT_EQ(script.of(AdKind::Interstitial).latencyMin, 2.0f);
    }
    struct Case {
        std::string path;
        std::string message;
    } cases[] = {
        {bad.string(), bad.string() + ":3: fill must be a share from 0 to 1, not '1.5'"},
        {scratch("missing.ads").string(), scratch("missing.ads").string() + ": cannot read: No such file or directory"},
    };
    // A new engine for each case keeps whatever a refused script left in the services away from
    // the next one.
    for (const Case& c : cases) {
        Engine engine;
        RideAds ads;
        const auto failure = ads.prepare(engine, optionsFor({"--ads", c.path}));
        ASSERT_TRUE(failure.has_value());
        EXPECT_TRUE(failure->badInput);
        EXPECT_EQ(failure->message, c.message);
    }
    std::filesystem::remove(good);
    std::filesystem::remove(bad);
}

// The value of a summary key, or "" when the summary lacks it.
std::string summaryValue(const std::string& summary, const std::string& key) {
    std::istringstream lines(summary);
    for (std::string line; std::getline(lines, line);) {
        // The match must begin the line and take in the colon, so ads_requests does not pick up
        // ads_requests_npa. In 'ads_requests: 5' the key has 12 characters, and the text from
        // position 14 on is '5'.
        if (line.rfind(key + ": ", 0) == 0) return line.substr(key.size() + 2);
    }
    return "";
}

TEST(RideAds, AHighwayRidePrintsTheAdsKeysAndItsRequestsCarryTheConsent) {
    for (const char* consent : {"1", "0"}) {
        SCOPED_TRACE(consent);
        std::ostringstream out, err;
        ASSERT_EQ(RideCommand::run({"--scene", "highway", "--seconds", "3", "--quiet", "--consent", consent}, out, err,
                                   RideCommand::kProgressInterval),
                  RideCommand::kDone)
            << err.str();
        const std::string summary = out.str();
        // The race director's interstitial, the HUD's banner, then the initialisation's rewarded ad,
        // interstitial (showing the one asked for) and banner.
        EXPECT_EQ(summaryValue(summary, "ads_requests"), "5");
        // The std::string is needed because == between two char pointers would compare addresses
        // and not text.
        EXPECT_EQ(summaryValue(summary, "ads_requests_npa"), std::string(consent) == "1" ? "5" : "0");
        EXPECT_EQ(summaryValue(summary, "ads_banners_shown"), "1");
        EXPECT_EQ(summaryValue(summary, "ads_interstitials_shown"), "1");
        EXPECT_EQ(summaryValue(summary, "ads_rewards_paid"), "0");
        EXPECT_EQ(summaryValue(summary, "ads_failed_loads"), "0");
    }
}

TEST(RideAds, TheProvingGroundHasNoAdsKeys) {
    std::ostringstream out, err;
    ASSERT_EQ(RideCommand::run({"--seconds", "1", "--quiet"}, out, err, RideCommand::kProgressInterval),
              RideCommand::kDone);
    // No --scene is given, which selects the proving ground. Searching for the bare prefix catches
    // a key the test does not know by name.
    EXPECT_EQ(out.str().find("ads_"), std::string::npos);
}

}  // namespace
}  // namespace lanesplit
