#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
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
    // Names of the entries in the file's directory.
    std::set<std::string> entriesBeside() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(file.parent_path()))
            names.insert(entry.path().filename().string());
        return names;
    }
    // The values the file holds now, read as the loader reads them.
    Preferences::Values onDisk() const {
        Preferences::Values values;
        const std::optional<std::string> problem = Preferences::parse(readFile(file), values);
        EXPECT_FALSE(problem) << *problem;
        return values;
    }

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
    // Only the file and its lock file are left in the directory: no temporary files.
    EXPECT_EQ(entriesBeside(), (std::set<std::string>{"preferences.txt", "preferences.txt.lock"}));
}

TEST_F(PreferencesFile, ABadFileReadsAsNoValuesIsReportedOnceAndIsKeptAside) {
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
    const fs::path aside = file.string() + ".corrupt-1";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        fs::remove_all(file.parent_path());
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
            // Keeping it aside is reported, with the name it now has.
            ASSERT_EQ(warnings(*engine), 2);
            EXPECT_NE(engine->log().lines().back().text.find(aside.string()), std::string::npos);
        }
        EXPECT_EQ(readFile(aside), row.content);  // the bad file, untouched
        auto engine = start();
        EXPECT_EQ(engine->service<Preferences>().getInt("consent"), 1);  // a good file in its place
        EXPECT_EQ(warnings(*engine), 0);
    }
}

TEST_F(PreferencesFile, AFileKeptAsideNeverReplacesAnEarlierOne) {
    fs::create_directories(file.parent_path());
    writeFile(file.string() + ".corrupt-1", "earlier\n");
    writeFile(file, "cut off");
    {
        auto engine = start();
        engine->service<Preferences>().setInt("consent", 1);
    }  // saved at shutdown
    EXPECT_EQ(readFile(file.string() + ".corrupt-1"), "earlier\n");
    EXPECT_EQ(readFile(file.string() + ".corrupt-2"), "cut off");
    EXPECT_EQ(start()->service<Preferences>().getInt("consent"), 1);
}

TEST_F(PreferencesFile, AnUnreadableFileIsKeptAside) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    fs::create_directories(file.parent_path());
    writeFile(file, "lanesplit-preferences 1\nconsent=1\n");
    fs::permissions(file, fs::perms::none);
    {
        auto engine = start();
        Preferences& prefs = engine->service<Preferences>();
        EXPECT_EQ(prefs.getInt("consent", 5), 5);
        EXPECT_EQ(warnings(*engine), 1);
        prefs.setInt("volume", 3);
        EXPECT_TRUE(prefs.save());
    }
    const fs::path aside = file.string() + ".corrupt-1";
    fs::permissions(aside, fs::perms::owner_read);
    EXPECT_EQ(readFile(aside), "lanesplit-preferences 1\nconsent=1\n");
    EXPECT_EQ(start()->service<Preferences>().getInt("volume"), 3);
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

// Values whose file is exactly `bytes` long: keys of about 250 bytes, tagged to keep them apart.
Preferences::Values valuesFilling(std::size_t bytes, char tag) {
    Preferences::Values values;
    std::size_t size = Preferences::serialize(values).size();
    for (int i = 0; size < bytes; ++i) {
        const std::size_t left = bytes - size;
        // A line is "<key>=0\n"; the last one takes what is left (20 to 259 bytes).
        const std::size_t line = left <= 259 ? left : std::min<std::size_t>(253, left - 20);
        std::string key = std::string(1, tag) + std::to_string(i) + "-";
        key.resize(line - 3, 'k');
        values.emplace(key, 0);
        size += line;
    }
    EXPECT_EQ(Preferences::serialize(values).size(), bytes);
    return values;
}

TEST_F(PreferencesFile, ASaveNeverWritesAFileItsLoaderWouldRefuse) {
    const std::size_t limit = Preferences::kMaxFileBytes;
    const std::size_t header = Preferences::serialize({}).size();
    struct Row {
        const char* what;
        std::size_t own;    // bytes of a file of this store's values alone
        std::size_t other;  // same for another store that saves after this one read the file; 0: none
        bool saved;
    };
    const Row rows[] = {
        {"exactly at the limit", limit, 0, true},
        {"one byte over the limit", limit + 1, 0, false},
        {"far over the limit", 2 * limit, 0, false},
        {"at the limit with another store's keys merged in", limit / 2, limit / 2 + header, true},
        {"over the limit only with another store's keys merged in", limit / 2 + 100, limit / 2, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        fs::remove_all(file.parent_path());
        auto engine = start();
        Preferences& prefs = engine->service<Preferences>();
        EXPECT_FALSE(prefs.hasKey("consent"));  // reads the file now
        Preferences::Values merged = valuesFilling(row.own, 'm');
        if (row.other > 0) {
            auto other = start();
            for (const auto& [key, value] : valuesFilling(row.other, 'o')) {
                other->service<Preferences>().setInt(key, value);
                merged.emplace(key, value);
            }
            ASSERT_TRUE(other->service<Preferences>().save());
        }
        const std::string before = readFile(file);
        for (const auto& [key, value] : valuesFilling(row.own, 'm')) ASSERT_TRUE(prefs.setInt(key, value));
        EXPECT_EQ(prefs.save(), row.saved);
        EXPECT_EQ(entriesBeside().size(), row.other > 0 || row.saved ? 2u : 1u);  // file and lock; no temporary
        if (row.saved) {
            EXPECT_EQ(engine->log().count(LogLevel::Error), 0);
            EXPECT_EQ(onDisk(), merged);
            auto restarted = start();
            EXPECT_TRUE(restarted->service<Preferences>().hasKey(merged.begin()->first));
            EXPECT_EQ(warnings(*restarted), 0);  // the loader takes what the save wrote
        } else {
            ASSERT_EQ(engine->log().count(LogLevel::Error), 1);
            EXPECT_NE(engine->log().lines().back().text.find("not saved"), std::string::npos);
            EXPECT_EQ(readFile(file), before);                 // left as it was
            EXPECT_TRUE(prefs.hasKey(merged.begin()->first));  // still held in memory
            prefs.deleteAll();                                 // so the save at shutdown has nothing to refuse
        }
    }
}

// One step of a store: set a key, delete one, or delete all it holds.
struct Change {
    std::string key;           // empty: delete all
    std::optional<int> value;  // none: delete
    void applyTo(Preferences& prefs) const {
        if (key.empty()) prefs.deleteAll();
        else if (value) prefs.setInt(key, *value);
        else prefs.deleteKey(key);
    }
};

TEST_F(PreferencesFile, ASaveKeepsWhatOthersSavedAndItsOwnChangesWin) {
    // The file starts with a=1 and b=2. This store reads it, another store then changes it and
    // saves, then this store makes its changes and saves.
    struct Row {
        const char* what;
        std::vector<Change> other;
        std::vector<Change> mine;
        Preferences::Values expected;
    };
    const Row rows[] = {
        {"the other's new key survives", {{"c", 3}}, {{"a", 5}}, {{"a", 5}, {"b", 2}, {"c", 3}}},
        {"my value wins over the other's", {{"a", 7}}, {{"a", 5}}, {{"a", 5}, {"b", 2}}},
        {"my delete wins over the other's value", {{"a", 7}}, {{"a", std::nullopt}}, {{"b", 2}}},
        {"my value wins over the other's delete", {{"a", std::nullopt}}, {{"a", 5}}, {{"a", 5}, {"b", 2}}},
        {"a key I only read takes the other's value", {{"b", 9}}, {{"a", 5}}, {{"a", 5}, {"b", 9}}},
        {"the other's delete holds for a key I did not change", {{"b", std::nullopt}}, {{"a", 5}}, {{"a", 5}}},
        {"deleting all deletes what I held, not what the other added",
         {{"a", 7}, {"c", 3}},
         {{"", std::nullopt}},
         {{"c", 3}}},
        {"no change of mine saves the file as the other left it", {{"c", 3}}, {}, {{"a", 1}, {"b", 2}, {"c", 3}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        fs::remove_all(file.parent_path());
        {
            auto first = start();
            first->service<Preferences>().setInt("a", 1);
            first->service<Preferences>().setInt("b", 2);
        }
        auto mine = start();
        Preferences& prefs = mine->service<Preferences>();
        EXPECT_EQ(prefs.getInt("a"), 1);
        {
            auto other = start();
            for (const Change& change : row.other) change.applyTo(other->service<Preferences>());
        }  // saved at shutdown
        for (const Change& change : row.mine) change.applyTo(prefs);
        ASSERT_TRUE(prefs.save());
        EXPECT_EQ(onDisk(), row.expected);
        // The store now reads what it saved, the other's keys included.
        for (const auto& [key, value] : row.expected) EXPECT_EQ(prefs.getInt(key, -1), value) << key;
        EXPECT_EQ(warnings(*mine), 0);
    }
}

// Runs `work` in a child process that waits at `gate` (a pipe) until the parent closes its write
// end; the child's exit code is 0 when `work` returns true.
pid_t forkWorker(const int (&gate)[2], const std::function<bool()>& work) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(gate[1]);
        char byte = 0;
        while (::read(gate[0], &byte, 1) < 0 && errno == EINTR) {
        }
        ::_exit(work() ? 0 : 1);
    }
    return pid;
}

TEST_F(PreferencesFile, ProcessesSavingAtOnceLoseNothing) {
    constexpr int kProcesses = 6;
    constexpr int kKeysEach = 40;
    {
        auto engine = start();
        for (int p = 0; p < kProcesses; ++p) engine->service<Preferences>().setInt("shared" + std::to_string(p), 1);
    }
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    std::vector<pid_t> workers;
    for (int p = 0; p < kProcesses; ++p) {
        workers.push_back(forkWorker(gate, [&, p] {
            // Each process its own store; a save after every change, so saves overlap often.
            auto engine = start();
            Preferences& prefs = engine->service<Preferences>();
            prefs.deleteKey("shared" + std::to_string(p));
            for (int k = 0; k < kKeysEach; ++k) {
                prefs.setInt("p" + std::to_string(p) + "-" + std::to_string(k), p * 1000 + k);
                if (!prefs.save()) return false;
            }
            return true;
        }));
        ASSERT_GT(workers.back(), 0);
    }
    ::close(gate[0]);
    ::close(gate[1]);  // all start at once
    for (const pid_t pid : workers) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    Preferences::Values expected;
    for (int p = 0; p < kProcesses; ++p) {
        for (int k = 0; k < kKeysEach; ++k) expected["p" + std::to_string(p) + "-" + std::to_string(k)] = p * 1000 + k;
    }
    EXPECT_EQ(onDisk(), expected);  // every key set, every shared key deleted
    EXPECT_EQ(entriesBeside(), (std::set<std::string>{"preferences.txt", "preferences.txt.lock"}));
}

TEST_F(PreferencesFile, TemporaryFilesOfDeadSaversAreCleared) {
    // A saver's temporary file is "<file>.tmp-" and six characters; it exists only while its saver
    // holds the lock on "<file>.lock".
    const std::string stale = file.string() + ".tmp-Ab3xYz";
    const std::vector<std::string> unrelated = {
        file.string() + ".tmp-longer-name",                      // not six characters
        (file.parent_path() / "other.txt.tmp-Ab3xYz").string(),  // another file's
    };
    struct Row {
        const char* what;
        bool saverAlive;  // the saver still holds the lock when the store starts
    };
    const Row rows[] = {
        {"killed mid-save: cleared at load", false},
        {"hung mid-save: left alone while it lives, cleared at the first save after it died", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        fs::remove_all(file.parent_path());
        fs::create_directories(file.parent_path());
        for (const std::string& name : unrelated) writeFile(name, "keep\n");
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        // The saver: takes the lock, writes part of a temporary file, says so, then hangs there
        // until killed.
        const pid_t saver = ::fork();
        ASSERT_GE(saver, 0);
        if (saver == 0) {
            const int lock = ::open((file.string() + ".lock").c_str(), O_RDWR | O_CREAT, 0600);
            if (lock < 0 || ::flock(lock, LOCK_EX) != 0) ::_exit(1);
            std::ofstream(stale) << "lanesplit-preferences 1\nconse";
            if (::write(ready[1], "x", 1) != 1) ::_exit(1);
            for (;;) ::pause();
        }
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        ::close(ready[1]);
        const auto kill = [&] {
            ::kill(saver, SIGKILL);
            int status = 0;
            ::waitpid(saver, &status, 0);
        };
        if (!row.saverAlive) kill();
        auto engine = start();
        Preferences& prefs = engine->service<Preferences>();
        EXPECT_EQ(prefs.getInt("consent"), 0);
        EXPECT_EQ(fs::exists(stale), row.saverAlive);
        prefs.setInt("consent", 1);
        if (row.saverAlive) {
            // A saver that holds the lock and finishes nothing: the save gives up, it does not hang.
            EXPECT_FALSE(prefs.save());
            ASSERT_EQ(warnings(*engine), 1);
            EXPECT_NE(engine->log().lines().back().text.find("has held its lock"), std::string::npos);
            EXPECT_TRUE(fs::exists(stale));
            kill();
        }
        ASSERT_TRUE(prefs.save());
        EXPECT_FALSE(fs::exists(stale));
        for (const std::string& name : unrelated) EXPECT_TRUE(fs::exists(name)) << name;
        EXPECT_EQ(onDisk(), (Preferences::Values{{"consent", 1}}));
        EXPECT_EQ(warnings(*engine), row.saverAlive ? 1 : 0);
    }
}

TEST_F(PreferencesFile, KeysThatCouldBreakTheFileAreRejected) {
    struct Row {
        std::string key;
        bool accepted;
    };
    const Row rows[] = {
        {"consent", true},                                         // plain
        {"with space and #hash", true},                            // printable text is fine
        {"\xc3\xbcml\xc3\xa4ut", true},                            // UTF-8 letters
        {std::string(Preferences::kMaxKeyBytes, 'k'), true},       // longest allowed
        {"", false},                                               // empty
        {"a=b", false},                                            // the separator
        {"two\nlines", false},                                     // a newline would start a new entry
        {"carriage\rreturn", false},                               // control character
        {"tab\there", false},                                      // control character
        {std::string("nul\0byte", 8), false},                      // control character
        {"del\x7f", false},                                        // control character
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
        {"/tmp/p.txt", "/xdg", "/home/u", "/tmp/p.txt"},                                     // LANESPLIT_PREFS first
        {nullptr, "/xdg", "/home/u", "/xdg/lanesplit/preferences.txt"},                      // then the XDG data home
        {nullptr, "relative", "/home/u", "/home/u/.local/share/lanesplit/preferences.txt"},  // relative XDG ignored
        {"", nullptr, "/home/u", "/home/u/.local/share/lanesplit/preferences.txt"},          // then the home directory
        {nullptr, nullptr, nullptr, ""},                                                     // nowhere: memory only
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
