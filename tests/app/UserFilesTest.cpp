/*
 * Runs shell scripts against the built program and compares the folder they work in before and
 * after. runCases() takes a table of cases through setup, snapshot, command, second snapshot and
 * cleanup, while the racing and stale-file tests call shell() directly in folders of their own.
 * All of them work below the one scratch() folder, which the fixture creates before and deletes
 * after each test, so nothing carries over from one test to the next.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

// The lanesplit program itself, run through the shell on the ways a user's files get lost: every
// case asserts the exit code, the message and that every file of the user's folder is byte for
// byte as it was (the case's own outputs aside), with no temporary left.

namespace lanesplit {
namespace {

namespace fs = std::filesystem;

// Reads in binary so that comparisons are exact. A file that cannot be opened gives an empty
// string, not an error, so a caller that must tell missing from empty has to check for itself.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// What one script left behind. The code is -1 when the shell did not exit normally, for example
// when a signal ended it, so it can match no expected exit code.
struct Outcome {
    int code = -1;
    std::string out;
    std::string err;
};

// Runs `script` with sh in `folder`, $L naming the program; stdout and stderr kept.
Outcome shell(const fs::path& folder, const std::string& script) {
    // The two captures lie beside the folder, not in it: folder 0 gets 0.out and 0.err next to it.
    // Inside, they would show up in the snapshots as files left over.
    const fs::path out = folder.parent_path() / (folder.filename().string() + ".out");
    const fs::path err = folder.parent_path() / (folder.filename().string() + ".err");
    // The script sits between single quotes, so it must not contain one itself; double quotes are
    // fine. That also keeps the outer shell from expanding $L, which the inner sh finds in its
    // environment. Leak detection is off so that a build with AddressSanitizer does not alter the
    // exit code or stderr with a leak report.
    const std::string command = "cd '" + folder.string() +
                                "' && L='" LANESPLIT_CLI "' ASAN_OPTIONS=detect_leaks=0 sh -c '" + script + "' >'" +
                                out.string() + "' 2>'" + err.string() + "'";
    const int status = std::system(command.c_str());
    // Braced values are evaluated from left to right, and both captures are read here before they
    // are removed below.
    Outcome outcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(out), readFile(err)};
    fs::remove(out);
    fs::remove(err);
    return outcome;
}

// Each entry under a folder: its kind and bytes (a link's target, a device's number).
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    std::map<std::string, std::string> entries;
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = fs::relative(it->path(), folder).string();
        // lstat describes a link itself; stat would describe its target, and a link replaced by a
        // plain copy would go unnoticed.
        struct stat info {};
        ::lstat(it->path().c_str(), &info);
        // The mode covers both file type and permission bits, so a chmod counts as a change. On
        // Linux a 0644 file holding "old" becomes "mode 33188: old".
        std::string kind = "mode " + std::to_string(info.st_mode) + ": ";
        if (S_ISLNK(info.st_mode)) {
            kind += "link to " + fs::read_symlink(it->path()).string();
            it.disable_recursion_pending();
        } else if (S_ISREG(info.st_mode)) {
            // Contents are read from regular files only. A pipe gets just its mode, since opening
            // one to read would block until something writes to it, and a device gets its number.
            kind += readFile(it->path());
        } else if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) {
            kind += "device " + std::to_string(info.st_rdev);
        }
        entries[name] = kind;
    }
    return entries;
}

// One row of the table, filled in field order. An empty setup is a script that succeeds at once,
// and an empty message matches any stderr.
struct Case {
    std::string name;     // what a user did
    std::string setup;    // shell, in the user's folder
    std::string command;  // shell, in the user's folder ($L: lanesplit)
    int code;
    std::string message;                 // part of stderr
    // Names are relative to the case's folder. A listed file may change, appear or vanish without
    // failing the case, so list no more than the command has to write.
    std::set<std::string> outputs = {};  // the files the command may write (every other stays as it was)
    bool root = false;                   // needs root (a mount, a device node, another user)
    // Shell, run after the second snapshot; its result is ignored.
    std::string cleanup = "";
};

// The path is worked out once per process and holds the process id, so test programs running side
// by side do not share it. The folder itself is made by the fixture.
const fs::path& scratch() {
    static const fs::path folder = fs::temp_directory_path() / ("lanesplit-user-files-" + std::to_string(::getpid()));
    return folder;
}

// Runs the cases, each in a fresh folder.
void runCases(const std::vector<Case>& cases) {
    const bool root = ::geteuid() == 0;
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A skipped case takes no folder number and does not fail the test; the printed line is
        // the only trace of it.
        if (c.root && !root) {
            std::printf("skipped, needs root: %s\n", c.name.c_str());
            continue;
        }
        const fs::path folder = scratch() / std::to_string(index++);
        fs::create_directories(folder);
        // Open to everyone whatever the umask, because one case runs the program as another user.
        // The refusal it expects then comes from the file's own mode, not from the folder's.
        fs::permissions(folder, fs::perms::all);
        const Outcome prepared = shell(folder, c.setup);
        // A failed setup returns from this function, so the rest of the table is not run either.
        ASSERT_EQ(prepared.code, 0) << prepared.err;
        const auto before = snapshot(folder);
        const Outcome run = shell(folder, c.command);
        // Must come before the cleanup: the full-disk case unmounts m there, and m/keep.mp4 would
        // then look lost.
        const auto after = snapshot(folder);
        shell(folder, c.cleanup);
        EXPECT_EQ(run.code, c.code) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // What comes back is short and holds no control byte.
        EXPECT_LT(run.err.size(), 4096u);
        // The cast matters where char is signed: a byte of 0x80 or more would be negative and be
        // taken for a control byte. A tab fails here too.
        for (const char byte : run.err)
            EXPECT_TRUE(byte == '\n' || static_cast<unsigned char>(byte) >= 0x20) << run.err;
        // This pass finds files that changed or vanished, the next one finds names that are new.
        // In the case of a video written through a link, target.mp4 may change, but link.mp4 must
        // still be the same link.
        for (const auto& [name, bytes] : before) {
            if (c.outputs.count(name)) continue;
            const auto now = after.find(name);
            EXPECT_TRUE(now != after.end() && now->second == bytes) << name << " changed or went";
        }
        for (const auto& entry : after) {
            EXPECT_TRUE(before.count(entry.first) || c.outputs.count(entry.first)) << entry.first << " was left";
        }
        fs::remove_all(folder);
    }
}

struct UserFiles : ::testing::Test {
    void SetUp() override { fs::create_directories(scratch()); }
    void TearDown() override { fs::remove_all(scratch()); }
};

// One second of this render makes 30 frames, which the tests below rely on when they look for
// frame_00030.png and count the pictures.
constexpr const char* kRender = "$L render --seconds 1 --width 32 --height 32 --quiet";

TEST_F(UserFiles, NothingTheUserOwnsIsLost) {
    const std::string render = kRender;
    // In these rows 2 is a request refused, 1 is a failure met while running and 0 is success.
    // Where stdout is sent to out.csv, the shell empties that file before the program starts, so
    // it is listed as an output although the ride is refused. The named pipe case starts cat in
    // the background first, because opening a pipe for writing waits for a reader.
    const std::vector<Case> cases = {
        // A broken video never replaces the old one: a full disk, and the file size limit.
        {"video on a full disk",
         "mkdir m && mount -t tmpfs -o size=16k tmpfs m && echo old > m/keep.mp4",
         "$L render --seconds 3 --width 320 --height 240 --quiet --video m/keep.mp4",
         1,
         "ffmpeg made no complete video for m/keep.mp4",
         {},
         true,
         "umount m"},
        {"video over the file size limit", "echo old > keep.mp4",
         "ulimit -f 20; $L render --seconds 3 --width 320 --height 240 --quiet --video keep.mp4", 1,
         "ffmpeg failed making keep.mp4 (killed by File size limit exceeded)"},
        // Ride outputs naming an input, by any spelling.
        {"telemetry over the touch file", "echo \"0 press Gas\" > touch.txt",
         "$L ride --scene street --seconds 1 --quiet --touch touch.txt --telemetry touch.txt", 2,
         "--telemetry touch.txt is the same file as --touch touch.txt"},
        {"traffic over the touch file", "echo \"0 press 1,1\" > touch.txt",
         "$L ride --scene highway --seconds 1 --quiet --touch touch.txt --traffic ./touch.txt", 2,
         "--traffic ./touch.txt is the same file as --touch touch.txt"},
        {"audio over the ads script through a link", "echo \"seed 2\" > ads.txt && ln -s ads.txt link.wav",
         "$L ride --seconds 1 --quiet --ads ads.txt --audio link.wav", 2,
         "--audio link.wav is the same file as --ads ads.txt"},
        {"telemetry over the ads script by a hard link", "echo \"seed 2\" > ads.txt && mkdir d && ln ads.txt d/hard",
         "$L ride --seconds 1 --quiet --ads ads.txt --telemetry d/../d/hard", 2,
         "--telemetry d/../d/hard is the same file as --ads ads.txt"},
        // Render makes the same checks.
        {"render audio over the input", "echo \"0 Vertical=1\" > in.txt",
         render + " --input in.txt --frames f --audio in.txt", 2, "--audio in.txt is the same file as --input in.txt"},
        {"render video over the input", "echo \"0 Vertical=1\" > in.txt", render + " --input in.txt --video in.txt", 2,
         "--video in.txt is the same file as --input in.txt"},
        {"render video over the touch file", "echo \"0 press 1,1\" > t.txt", render + " --touch t.txt --video t.txt", 2,
         "--video t.txt is the same file as --touch t.txt"},
        {"render frames over the input", "mkdir f && echo \"0 Vertical=1\" > f/frame_00002.png",
         render + " --input f/frame_00002.png --frames f", 2,
         "--frames f is the same file as --input f/frame_00002.png"},
        // Never replaced: a device node, a pipe, a folder.
        {"video over a device node",
         "mknod dev c 1 3",
         render + " --video dev",
         2,
         "--video dev is not a regular file",
         {},
         true},
        {"video over a pipe", "mkfifo pipe", render + " --video pipe", 2, "--video pipe is not a regular file"},
        {"screenshot over a device node",
         "mknod dev c 1 3",
         "$L play --frames 1 --screenshot dev",
         2,
         "--screenshot dev is not a regular file",
         {},
         true},
        {"video through a link replaces the file it points to",
         "echo old > target.mp4 && ln -s target.mp4 link.mp4",
         render + " --video link.mp4",
         0,
         "",
         {"target.mp4"}},
        {"telemetry into a pipe is written in place",
         "mkfifo pipe",
         "cat pipe > got & $L ride --seconds 1 --quiet --telemetry pipe && wait",
         0,
         "",
         {"got"}},
        {"telemetry to /dev/stdout on a pipe is written in place",
         "",
         "$L ride --seconds 1 --quiet --telemetry /dev/stdout | cat > got",
         0,
         "",
         {"got"}},
        {"telemetry into the file stdout goes to",
         "echo old > out.csv",
         "$L ride --seconds 1 --quiet --telemetry out.csv > out.csv",
         2,
         "--telemetry out.csv is the same file as the standard output",
         {"out.csv"}},
        // Two outputs naming one new file.
        {"telemetry and traffic one new file", "",
         "$L ride --scene highway --seconds 1 --quiet --telemetry x.csv --traffic x.csv", 2,
         "--traffic x.csv and --telemetry x.csv name the same file"},
        {"telemetry and audio one new file", "", "$L ride --seconds 1 --quiet --telemetry x --audio ./x", 2,
         "--audio ./x and --telemetry x name the same file"},
        {"traffic and audio one new file", "mkdir d",
         "$L ride --scene highway --seconds 1 --quiet --traffic d/x --audio d/../d/x", 2,
         "--audio d/../d/x and --traffic d/x name the same file"},
        {"video and audio one new file", "", render + " --video x --audio x", 2,
         "--audio x and --video x name the same file"},
        {"video inside the frames", "mkdir f", render + " --frames f --video f/frame_00001.png", 2,
         "--video f/frame_00001.png and --frames f name the same file"},
        // Refused as a shell's redirection would refuse it.
        {"a write-protected file, as another user",
         "echo mine > ro.csv && chmod 444 ro.csv",
         "setpriv --reuid=65534 --regid=65534 --clear-groups $L ride --seconds 1 --quiet --telemetry ro.csv",
         1,
         "cannot write ro.csv: Permission denied",
         {},
         true},
        {"a folder that does not exist", "", "$L ride --seconds 1 --quiet --telemetry no/t.csv", 1,
         "cannot write no/t.csv: No such file or directory"},
        // A user's file named like an earlier build's fixed temporary.
        {"the screenshot keeps a file named like its temporary",
         "echo mine > shot.png.partial.png",
         "xvfb-run -a -s \"-screen 0 320x240x24\" $L play --mute --frames 2 --width 64 --height 64 --screenshot "
         "shot.png",
         0,
         "",
         {"shot.png"}},
        // What a parser shows back is escaped and cut.
        {"a huge binary token in the ads script",
         "printf \"banner latency \\033[2J\" > ads.txt && head -c 1000000 /dev/zero | tr \"\\000\" x >> ads.txt",
         "$L ride --seconds 1 --quiet --ads ads.txt", 2,
         "ads.txt:1: latency must be seconds from 0 to 1000000, not '\\x1b[2Jxxxxxxxxxxxxxxxxxxxxxxxxxxxx...'"},
        {"a too-large latency names the range", "echo \"banner latency 1e39\" > ads.txt",
         "$L ride --seconds 1 --quiet --ads ads.txt", 2, "latency must be seconds from 0 to 1000000, not '1e39'"},
        {"a latency too small for a float is zero", "echo \"banner latency 1e-46\" > ads.txt",
         "$L ride --seconds 1 --quiet --ads ads.txt", 0, ""},
        // Refused before the first frame.
        {"video naming a folder", "mkdir out.mp4", "$L render --seconds 600 --width 32 --height 32 --video out.mp4", 2,
         "cannot write out.mp4: Is a directory"},
        // Help that cannot be written says so.
        {"render help to a full device", "", "$L render --help >/dev/full", 1,
         "lanesplit render: cannot write the help: No space left on device"},
        {"play help to a closed stdout", "", "$L play --help >&-", 1,
         "lanesplit play: cannot write the help: Bad file descriptor"},
        {"handling takes --scene=NAME", "", "$L handling --scene=moon", 2,
         "lanesplit handling: scene 'moon' is unknown"},
    };
    runCases(cases);
}

TEST_F(UserFiles, RacingRunsLeaveWholeOutputsOfOneRun) {
    // Two renders making one new frames folder at once, and two rides (different seeds) writing
    // the same telemetry and traffic: each must succeed, and the pair of files must come from one.
    const fs::path folder = scratch() / "race";
    fs::create_directories(folder);
    // Each ride is first run alone, one after the other, to get the bytes a whole run writes. Seed
    // and input both differ between the two.
    const Outcome alone = shell(folder,
                                "echo \"0 Vertical=1\" > i1; echo \"0 Vertical=0.4\" > i2; for s in 1 2; do $L ride "
                                "--scene highway --seconds 2 --quiet --seed $s --input i$s --telemetry t$s.csv "
                                "--traffic x$s.csv >/dev/null || exit 1; done");
    ASSERT_EQ(alone.code, 0) << alone.err;
    const std::string telemetry[] = {readFile(folder / "t1.csv"), readFile(folder / "t2.csv")};
    const std::string traffic[] = {readFile(folder / "x1.csv"), readFile(folder / "x2.csv")};
    // If the two runs wrote equal files, the checks below could not tell which run an output came
    // from.
    ASSERT_TRUE(telemetry[0] != telemetry[1] && traffic[0] != traffic[1]);
    // Which run finishes first depends on timing, so several rounds give the race more chances to
    // show.
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        // f is deleted first so that both renders have to create it. The second one runs in the
        // foreground and its status is saved before wait fetches the first one's; a | b is zero
        // only if both are.
        const Outcome frames = shell(folder, std::string("rm -rf f; ") + kRender + " --frames f > a & " + kRender +
                                                 " --frames f > b; b=$?; wait $!; a=$?; exit $((a | b))");
        EXPECT_EQ(frames.code, 0) << frames.err;
        EXPECT_TRUE(fs::exists(folder / "f" / "frame_00030.png"));
        const Outcome rides =
            shell(folder,
                  "ride=\"$L ride --scene highway --seconds 2 --quiet --telemetry t.csv --traffic "
                  "x.csv\"; $ride --seed 1 --input i1 > s1 & p=$!; $ride --seed 2 --input i2 > s2; b=$?; wait $p; "
                  "exit $(($? | b))");
        EXPECT_EQ(rides.code, 0) << rides.err;
        const std::string t = readFile(folder / "t.csv");
        const std::string x = readFile(folder / "x.csv");
        // Gives the index of the run whose telemetry matches byte for byte, or -1 for a mixture or
        // a cut file. The assertion after it also keeps -1 from being used as an index.
        const int from = t == telemetry[0] ? 0 : t == telemetry[1] ? 1 : -1;
        ASSERT_NE(from, -1) << "the telemetry holds bytes of neither run";
        EXPECT_TRUE(x == traffic[from]) << "the traffic is from the other run";
        // The first ride must report both files as written even if the other ride's versions are
        // the ones left in place.
        EXPECT_NE(readFile(folder / "s1").find("wrote: t.csv, x.csv\n"), std::string::npos) << readFile(folder / "s1");
    }
}

TEST_F(UserFiles, TemporariesOfEndedRunsAreRemoved) {
    const fs::path folder = scratch() / "stale";
    fs::create_directories(folder / "f");
    // A run killed outright leaves its temporary; the next run on that output removes it.
    const Outcome killed = shell(folder,
                                 "$L ride --seconds 80000 --quiet --telemetry t.csv & sleep 1; kill -9 $!; wait $!; "
                                 "ls -a | grep -c \"^\\.t\\.csv\\..*\\.tmp$\"");
    // The ride is far too long to end within the one-second sleep, and kill -9 gives it no chance
    // to tidy up. ls needs -a because the temporary's name starts with a dot; grep then counts
    // exactly one.
    EXPECT_EQ(killed.out, "1\n") << killed.err;
    // Also the names earlier builds used, next to one of a live process (this test), which stays.
    // The id of a process that has ended.
    const std::string dead = std::to_string(std::stoi(shell(folder, "sh -c \"echo \\$\\$\"").out));
    // This test is still running while the commands below work, so a temporary carrying its id
    // must be taken as in use and kept.
    const std::string live = std::to_string(::getpid());
    // Three names carry the ended process's id and must go: two belong to the video, one to its
    // sound. The fourth differs by its live id.
    for (const std::string& name : {".keep.mp4.partial-" + dead, ".keep.mp4." + dead + "-2.tmp",
                                    ".keep.mp4.partial-" + dead + ".sound", ".t.csv." + live + "-0.tmp"}) {
        std::ofstream(folder / name) << "x";
    }
    // The frames leftover is a folder with a picture in it, so removing it takes more than
    // deleting a single file.
    fs::create_directories(folder / "f" / (".partial-frames-" + dead));
    std::ofstream(folder / "f" / (".partial-frames-" + dead) / "frame_00001.png") << "x";
    // This ride writes t.csv and the render after it writes keep.mp4 and f, so between them they
    // cover each output that has leftovers.
    const Outcome ride = shell(folder, "$L ride --seconds 0.5 --quiet --telemetry t.csv >/dev/null");
    EXPECT_EQ(ride.code, 0) << ride.err;
    const Outcome rendered = shell(folder, std::string(kRender) + " --frames f --video keep.mp4 >/dev/null");
    EXPECT_EQ(rendered.code, 0) << rendered.err;
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
    // Comparing the whole set also proves that the killed ride's own temporary is gone, since its
    // name is not in the list.
    EXPECT_EQ(names, (std::set<std::string>{"f", "keep.mp4", "t.csv", ".t.csv." + live + "-0.tmp"}));
    std::size_t frames = 0;
    for (const auto& entry : fs::directory_iterator(folder / "f")) frames += entry.path().extension() == ".png";
    EXPECT_EQ(frames, 30u);
    // 30 pictures among 30 entries means that nothing else is in f, hidden names included, so the
    // partial folder was removed.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder / "f"), fs::directory_iterator()), 30);
}

}  // namespace
}  // namespace lanesplit
