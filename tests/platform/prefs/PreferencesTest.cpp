#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "platform/engine/Engine.h"
#include "platform/prefs/Preferences.h"

namespace lanesplit {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeFile(const fs::path& file, const std::string& content) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << content;
}

// A private directory for each test, removed afterwards.
class PreferencesFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "lanesplit-prefs-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        file = dir / "data" / "preferences.txt";
    }
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(dir, fs::perms::owner_all, ignored);
        fs::remove_all(dir, ignored);
    }
    // A fresh engine whose preferences use `file`, as a restarted game would.
    std::unique_ptr<Engine> start() {
        auto engine = std::make_unique<Engine>();
        engine->service<Preferences>().setPath(file.string());
        return engine;
    }
    static int warnings(Engine& engine) { return engine.log().count(LogLevel::Warning); }

    fs::path dir;
    fs::path file;
};

TEST_F(PreferencesFile, ValuesSurviveARestart) {
    {
        auto engine = start();
        Preferences& prefs = engine->service<Preferences>();
        EXPECT_FALSE(prefs.hasKey("consent"));  // no file yet: no values, no warning
        EXPECT_EQ(prefs.getInt("consent"), 0);
        EXPECT_EQ(prefs.getInt("consent", 7), 7);
        EXPECT_TRUE(prefs.setInt("consent", 1));
        EXPECT_TRUE(prefs.setInt("volume", -42));
        EXPECT_TRUE(prefs.save());
        EXPECT_EQ(warnings(*engine), 0);
    }
    {
        auto engine = start();
        Preferences& prefs = engine->service<Preferences>();
        EXPECT_EQ(prefs.getInt("consent"), 1);
        EXPECT_EQ(prefs.getInt("volume"), -42);
        prefs.deleteKey("volume");
        prefs.setInt("consent", 2);  // not saved by hand: saved when the engine shuts down
    }
    auto engine = start();
    EXPECT_EQ(engine->service<Preferences>().getInt("consent"), 2);
    EXPECT_FALSE(engine->service<Preferences>().hasKey("volume"));
    // Only the file itself is left in the directory: no temporary files.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(file.parent_path())) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST_F(PreferencesFile, ABadFileReadsAsNoValuesIsReportedOnceAndIsReplaced) {
    struct Row {
        const char* what;
        std::string content;
        const char* reason;  // part of the warning
    };
    const Row rows[] = {
        {"wrong first line", "prefs 2\nconsent=1\n", "line 1"},
        {"line without '='", "lanesplit-preferences 1\nconsent 1\n", "line 2"},
        {"value not a number", "lanesplit-preferences 1\nconsent=yes\n", "whole-number"},
        {"value beyond 32 bits", "lanesplit-preferences 1\nconsent=99999999999\n", "whole-number"},
        {"value with trailing junk", "lanesplit-preferences 1\nconsent=1x\n", "whole-number"},
        {"cut off in the middle of a line", "lanesplit-preferences 1\nconsent=1\nvol", "cut off"},
        {"key repeated", "lanesplit-preferences 1\nconsent=1\nconsent=0\n", "repeats"},
        {"empty key", "lanesplit-preferences 1\n=1\n", "invalid key"},
        {"empty file", "", "empty"},
        {"binary junk", std::string("\x00\xff\x13\n", 4), "line 1"},
        {"larger than the limit", std::string(Preferences::kMaxFileBytes + 1, 'x'), "too large"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        fs::create_directories(file.parent_path());
        writeFile(file, row.content);
        {
            auto engine = start();
            Preferences& prefs = engine->service<Preferences>();
            EXPECT_FALSE(prefs.hasKey("consent"));
            EXPECT_EQ(prefs.getInt("consent", 5), 5);
            EXPECT_EQ(prefs.getInt("consent", 5), 5);
            ASSERT_EQ(warnings(*engine), 1);  // once, however often it is read
            const std::string& warning = engine->log().lines().back().text;
            EXPECT_NE(warning.find(file.string()), std::string::npos) << warning;
            EXPECT_NE(warning.find(row.reason), std::string::npos) << warning;
            ASSERT_TRUE(prefs.setInt("consent", 1));
            ASSERT_TRUE(prefs.save());
        }
        auto engine = start();
        EXPECT_EQ(engine->service<Preferences>().getInt("consent"), 1);  // the bad file was replaced
        EXPECT_EQ(warnings(*engine), 0);
    }
}

TEST_F(PreferencesFile, ADirectoryInPlaceOfTheFileIsReportedNotFollowed) {
    fs::create_directories(file);
    auto engine = start();
    Preferences& prefs = engine->service<Preferences>();
    EXPECT_EQ(prefs.getInt("consent"), 0);
    EXPECT_EQ(warnings(*engine), 1);
    prefs.setInt("consent", 1);
    EXPECT_FALSE(prefs.save());  // a directory cannot be replaced by a file
    EXPECT_EQ(warnings(*engine), 2);
    EXPECT_EQ(prefs.getInt("consent"), 1);
}

TEST_F(PreferencesFile, AnUnwritableLocationKeepsTheValuesInMemory) {
    writeFile(dir / "data", "not a directory");
    struct Row {
        const char* what;
        std::string path;
    };
    const Row rows[] = {
        {"below a regular file", (dir / "data" / "preferences.txt").string()},
        {"in a directory that takes no files, even from the superuser", "/proc/self/lanesplit-preferences.txt"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Engine engine;
        Preferences& prefs = engine.service<Preferences>();
        prefs.setPath(row.path);
        ASSERT_TRUE(prefs.setInt("consent", 1));
        EXPECT_FALSE(prefs.save());
        EXPECT_FALSE(prefs.save());
        EXPECT_EQ(warnings(engine), 1);  // the same failure is reported once
        EXPECT_NE(engine.log().lines().back().text.find("cannot be saved"), std::string::npos);
        EXPECT_EQ(prefs.getInt("consent"), 1);
    }
}

TEST_F(PreferencesFile, AReadOnlyDirectoryFailsTheSaveAndLeavesTheOldFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    {
        auto engine = start();
        engine->service<Preferences>().setInt("consent", 1);
        ASSERT_TRUE(engine->service<Preferences>().save());
    }
    fs::permissions(file.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
    {
        auto engine = start();
        Preferences& prefs = engine->service<Preferences>();
        prefs.setInt("consent", 2);
        EXPECT_FALSE(prefs.save());
        EXPECT_EQ(warnings(*engine), 1);
    }  // the save at shutdown fails the same way
    fs::permissions(file.parent_path(), fs::perms::owner_all);
    auto engine = start();
    EXPECT_EQ(engine->service<Preferences>().getInt("consent"), 1);
}

TEST_F(PreferencesFile, KeysThatCouldBreakTheFileAreRejected) {
    struct Row {
        std::string key;
        bool accepted;
    };
    const Row rows[] = {
        {"consent", true},                             // plain
        {"with space and #hash", true},                // printable text is fine
        {"\xc3\xbcml\xc3\xa4ut", true},                // UTF-8 letters
        {std::string(Preferences::kMaxKeyBytes, 'k'), true},  // longest allowed
        {"", false},                                   // empty
        {"a=b", false},                                // the separator
        {"two\nlines", false},                         // a newline would start a new entry
        {"carriage\rreturn", false},                   // control character
        {"tab\there", false},                          // control character
        {std::string("nul\0byte", 8), false},          // control character
        {"del\x7f", false},                            // control character
        {std::string(Preferences::kMaxKeyBytes + 1, 'k'), false},  // too long
    };
    {
        auto engine = start();
        Preferences& prefs = engine->service<Preferences>();
        for (const Row& row : rows) {
            EXPECT_EQ(prefs.setInt(row.key, 3), row.accepted) << row.key;
            EXPECT_EQ(prefs.hasKey(row.key), row.accepted) << row.key;
        }
        ASSERT_TRUE(prefs.save());
    }
    auto engine = start();
    Preferences& prefs = engine->service<Preferences>();
    for (const Row& row : rows) EXPECT_EQ(prefs.getInt(row.key), row.accepted ? 3 : 0) << row.key;
    EXPECT_EQ(warnings(*engine), 0);  // what was accepted reads back cleanly
}

TEST_F(PreferencesFile, AConcurrentReaderNeverSeesHalfAFile) {
    auto engine = start();
    Preferences& prefs = engine->service<Preferences>();
    // Enough entries that a plain rewrite would be caught half done.
    for (int i = 0; i < 2000; ++i) prefs.setInt("key" + std::to_string(i), i);
    ASSERT_TRUE(prefs.save());
    const std::string first = readFile(file);
    prefs.setInt("consent", 1);
    ASSERT_TRUE(prefs.save());
    const std::string second = readFile(file);
    ASSERT_NE(first, second);

    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!done.load()) {
            const std::string seen = readFile(file);
            if (seen != first && seen != second) ++torn;
            ++reads;
        }
    });
    for (int i = 0; i < 100; ++i) {
        prefs.setInt("consent", i % 2);
        if (i % 2 == 0) prefs.deleteKey("consent");
        ASSERT_TRUE(prefs.save());
    }
    while (reads.load() < 50) std::this_thread::yield();
    done = true;
    reader.join();
    EXPECT_EQ(torn.load(), 0);
}

// Sets or clears environment variables for one scope.
class ScopedEnvironment {
public:
    void set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~ScopedEnvironment() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else ::unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(PreferencesLocation, EnvironmentChoosesTheFileAndASettingOverridesIt) {
    struct Row {
        const char* prefs;
        const char* xdg;
        const char* home;
        std::string expected;
    };
    const Row rows[] = {
        {"/tmp/p.txt", "/xdg", "/home/u", "/tmp/p.txt"},  // LANESPLIT_PREFS first
        {nullptr, "/xdg", "/home/u", "/xdg/lanesplit/preferences.txt"},  // then the XDG data home
        {nullptr, "relative", "/home/u", "/home/u/.local/share/lanesplit/preferences.txt"},  // relative XDG ignored
        {"", nullptr, "/home/u", "/home/u/.local/share/lanesplit/preferences.txt"},  // then the home directory
        {nullptr, nullptr, nullptr, ""},  // nowhere: memory only
    };
    for (const Row& row : rows) {
        ScopedEnvironment env;
        env.set("LANESPLIT_PREFS", row.prefs);
        env.set("XDG_DATA_HOME", row.xdg);
        env.set("HOME", row.home);
        Engine engine;
        EXPECT_EQ(engine.service<Preferences>().path(), row.expected);
    }
    ScopedEnvironment env;
    env.set("LANESPLIT_PREFS", "/tmp/from-env.txt");
    Engine engine;
    engine.service<Preferences>().setPath("/tmp/from-setting.txt");
    EXPECT_EQ(engine.service<Preferences>().path(), "/tmp/from-setting.txt");
}

TEST(PreferencesLocation, WithNoLocationValuesStayInMemoryAndSavingIsReported) {
    Engine engine;
    Preferences& prefs = engine.service<Preferences>();
    prefs.setPath("");
    prefs.setInt("consent", 1);
    EXPECT_EQ(prefs.getInt("consent"), 1);
    EXPECT_FALSE(prefs.save());
    EXPECT_FALSE(prefs.save());
    EXPECT_EQ(engine.log().count(LogLevel::Warning), 1);  // reported once
}

}  // namespace
}  // namespace lanesplit
