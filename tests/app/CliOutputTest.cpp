#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/ReplacingFile.h"

// The lanesplit program itself, run through the shell so that its output can go to a full disk or
// a closed stream.

namespace lanesplit {
namespace {

struct Outcome {
    int code;
    std::string err;
};

// Reads in binary so that comparisons are byte for byte. A file that cannot be opened gives an
// empty string, not an error.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::filesystem::path scratch(const std::string& name) {
    return std::filesystem::temp_directory_path() / ("lanesplit-cli-test-" + name);
}

// Runs "sh -c '<prefix> lanesplit <args> <redirect>'" and returns the exit code and stderr.
Outcome lanesplit(const std::string& args, const std::string& redirect, const std::string& prefix = "") {
    const auto errPath = scratch("stderr-" + std::to_string(::getpid()) + ".txt");
    // The program's stderr is redirected last and to a file, so a redirect of ">&-" closes only
    // stdout and the message can still be read. The prefix stands before the program's path:
    // "ulimit -f 8;" runs first in the same shell, while "exec timeout ..." takes the program as
    // its argument.
    const std::string command =
        prefix + " '" LANESPLIT_CLI "' " + args + " " + redirect + " 2>'" + errPath.string() + "'";
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not an exit code. An end by signal becomes -1, which none
    // of the expected codes equals.
    Outcome run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(errPath)};
    std::filesystem::remove(errPath);
    return run;
}

TEST(LanesplitProgram, OutputThatCannotBeWrittenIsAFailureWithTheReason) {
    struct Case {
        const char* args;
        const char* redirect;
        const char* message;
    };
    // A write to /dev/full fails with ENOSPC and one to a closed descriptor with EBADF; the two
    // reasons in the messages are the system's texts for these. Each command appears with both.
    const Case cases[] = {
        {"ride --seconds 1 --quiet", ">/dev/full",
         "lanesplit ride: cannot write the summary: No space left on device\n"},
        {"ride --seconds 1 --quiet", ">&-", "lanesplit ride: cannot write the summary: Bad file descriptor\n"},
        {"ride --help", ">/dev/full", "lanesplit ride: cannot write the help: No space left on device\n"},
        {"ride --help", ">&-", "lanesplit ride: cannot write the help: Bad file descriptor\n"},
        {"scenes", ">/dev/full", "lanesplit scenes: cannot write the scene list: No space left on device\n"},
        {"scenes", ">&-", "lanesplit scenes: cannot write the scene list: Bad file descriptor\n"},
        {"handling --help", ">/dev/full", "lanesplit handling: cannot write the output: No space left on device\n"},
        {"handling --help", ">&-", "lanesplit handling: cannot write the output: Bad file descriptor\n"},
        {"--help", ">/dev/full", "lanesplit: cannot write the help: No space left on device\n"},
        {"--help", ">&-", "lanesplit: cannot write the help: Bad file descriptor\n"},
    };
    for (const Case& c : cases) {
        const Outcome run = lanesplit(c.args, c.redirect);
        EXPECT_EQ(run.code, 1) << c.args << " " << c.redirect;
        EXPECT_EQ(run.err, c.message) << c.args << " " << c.redirect;
    }
    // With somewhere to write, each succeeds.
    for (const Case& c : cases) EXPECT_EQ(lanesplit(c.args, ">/dev/null").code, 0) << c.args;
}

TEST(LanesplitProgram, TelemetryThatCannotBeWrittenLeavesTheTargetAndNoTemporary) {
    const auto dir = scratch("file-limit-" + std::to_string(::getpid()));
    // A directory left by an earlier process with the same id would spoil the count of entries
    // below.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const auto target = dir / "t.csv";
    // The unnamed stream is closed at the end of this statement, so the content is in the file
    // before the program starts.
    std::ofstream(target) << "keep\n";
    // A file size limit of 4 KiB (8 blocks of 512 bytes): the 2 s of rows do not fit.
    const Outcome run =
        lanesplit("ride --seconds 2 --quiet --telemetry '" + target.string() + "'", ">/dev/null", "ulimit -f 8;");
    // Growing a file past the limit also raises SIGXFSZ, whose default action ends the process.
    // Exit code 1 with a message therefore needs the program to outlive that signal and see the
    // write fail.
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err, "lanesplit ride: cannot write " + target.string() + ": File too large\n");
    EXPECT_EQ(readFile(target), "keep\n");
    std::size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) entries += entry.exists();
    EXPECT_EQ(entries, 1u);  // the temporary is gone
    std::filesystem::remove_all(dir);
}

TEST(LanesplitProgram, CtrlCStopsARideAndLeavesTheTelemetryTargetAndNoTemporary) {
    const auto dir = scratch("interrupt-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const auto target = dir / "t.csv";
    std::ofstream(target) << "keep\n";
    // A day of game time takes far longer than the moment before the interrupt.
    const Outcome run = lanesplit("ride --seconds 86400 --quiet --telemetry '" + target.string() + "'", ">/dev/null",
                                  "exec timeout --preserve-status -s INT 0.3");
    // With --preserve-status, timeout hands on the program's own exit code; without it the result
    // would be 124 whatever the program did.
    EXPECT_EQ(run.code, 1);
    // rfind with position 0 matches only at the start of the text. What follows the prefix depends
    // on how far the ride got, so it is not compared.
    EXPECT_EQ(run.err.rfind("lanesplit ride: stopped after ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(target.string() + " not written\n"), std::string::npos) << run.err;
    EXPECT_EQ(readFile(target), "keep\n");
    std::size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) entries += entry.exists();
    EXPECT_EQ(entries, 1u);
    std::filesystem::remove_all(dir);
}

TEST(ReplacingFile, AnUncommittedFileLeavesTheTargetAsItWas) {
    const auto dir = scratch("replacing-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string target = (dir / "out.txt").string();
    std::ofstream(target) << "before\n";
    std::string reason;
    {
        ReplacingFile file;
        ASSERT_TRUE(file.open(target, reason)) << reason;
        file.stream() << std::string(100000, 'x');  // more than the buffer: part of it is on disk
        EXPECT_FALSE(file.failed());
        // The target still reads as before while the new bytes are being written, so they must be
        // going to another file.
        EXPECT_EQ(readFile(target), "before\n");
    }  // dropped, as when a ride ends with an exception
    EXPECT_EQ(readFile(target), "before\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);

    ReplacingFile file;
    ASSERT_TRUE(file.open(target, reason)) << reason;
    file.stream() << "after\n";
    ASSERT_TRUE(file.commit(reason)) << reason;
    EXPECT_EQ(readFile(target), "after\n");
    // The file object is still alive here, so it is commit, not the destructor, that has to leave
    // the target as the only entry.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace lanesplit

namespace lanesplit {
namespace {

// What the program says for a few requests it used to get wrong: scenes' help is help, handling
// of a scene it cannot ride names the ones it can, and play without a display has no window.
TEST(LanesplitProgram, AnswersHelpUnrideableScenesAndAMissingDisplay) {
    struct Case {
        const char* prefix;
        const char* args;
        int code;
        const char* message;  // in stderr
    };
    const Case cases[] = {
        {"", "scenes --help", 0, ""},
        {"", "handling --scene menu", 2, "it rides proving-ground, highway, test-track, street, pedal-park"},
        {"env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=0", "play --mute --frames 5",
         1, "lanesplit play: no window"},
    };
    for (const Case& c : cases) {
        const Outcome run = lanesplit(c.args, ">/dev/null", c.prefix);
        EXPECT_EQ(run.code, c.code) << c.args << ": " << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args << ": " << run.err;
    }
}

}  // namespace
}  // namespace lanesplit
