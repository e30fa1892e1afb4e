// The progress file "FORTSCHRITT", byte for byte.
#include <grp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <utility>

#include "fixture.h"

namespace riddle::test {
namespace {

namespace fs = std::filesystem;

// Runs the scope as an ordinary user, as a player would: root (as in CI) may
// read and write any file, whatever its mode. The test folder is handed to
// "nobody" and the effective ids are switched back at the end.
class AsOrdinaryUser {
public:
    // Does nothing unless the process is root. The folder is handed over and the groups are
    // changed while the process still has root's rights, and the user id goes last, because after
    // that the other calls would be refused.
    explicit AsOrdinaryUser(const fs::path& dir) {
        if (::geteuid() != 0) return;
        // The first call only asks for the number of groups, the second fills the list and trims
        // it to what was returned.
        groups_.resize(static_cast<std::size_t>(::getgroups(0, nullptr)));
        groups_.resize(static_cast<std::size_t>(::getgroups(static_cast<int>(groups_.size()), groups_.data())));
        switched_ = ::chown(dir.c_str(), Nobody, Nobody) == 0 && ::setgroups(0, nullptr) == 0 &&
                    ::setegid(Nobody) == 0 && ::seteuid(Nobody) == 0;
        EXPECT_TRUE(switched_) << std::strerror(errno);
    }
    // Goes back in the opposite order: the user id first, since only root may then set the group
    // id and the saved groups. Only the effective id was changed, so the way back to 0 is open.
    ~AsOrdinaryUser() {
        if (!switched_) return;
        EXPECT_EQ(::seteuid(0), 0);
        EXPECT_EQ(::setegid(0), 0);
        EXPECT_EQ(::setgroups(groups_.size(), groups_.data()), 0);
    }
    // A copy would switch the ids back a second time, so there is none.
    AsOrdinaryUser(const AsOrdinaryUser&) = delete;
    AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

private:
    static constexpr uid_t Nobody = 65534;
    std::vector<gid_t> groups_;
    bool switched_ = false;
};

// Masks the file type away and keeps the permission bits. stat follows links, so for a link this
// is the mode of its target.
mode_t ModeOf(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// The mask can only be read by setting it, so it is set to 0 and put back at once. A mask of 022
// gives 0644.
mode_t CreateMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Binding is what creates the entry in the folder, and it stays there after the descriptor is
// closed. The address starts zeroed and one byte is left uncopied, so the path stays terminated.
void MakeSocket(const char* path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path, sizeof addr.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0) << std::strerror(errno);
    ::close(fd);
}

class ProgressTest : public RiddleTest {
protected:
    // Switches the write failure off even when a test ended early on a failed assertion, so that
    // it can't reach the next test.
    void TearDown() override {
        platform::headless::injectWriteFailure(-1);
        RiddleTest::TearDown();
    }
    // Runs `body` with stderr captured and returns what it wrote.
    template <class F> static std::string Stderr(F body) {
        testing::internal::CaptureStderr();
        body();
        return testing::internal::GetCapturedStderr();
    }
    // Counts line ends, so a message counts only once it is finished with a newline.
    static std::size_t Lines(const std::string& text) {
        return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    }
    // Files a save of "FORTSCHRITT" left beside it: "FORTSCHRITT.tmp" and after.
    static std::vector<std::string> TempFiles(const fs::path& dir = ".") {
        // A folder is listed in no particular order, so the names are sorted to let two listings
        // be compared.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir)) {
            const std::string name = entry.path().filename().string();
            if (name.find(".tmp") != std::string::npos) names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(ProgressTest, FirstRunStartsOnTheIntroAndWrites24BytesOfIt) {
    Start(1000);
    ASSERT_FALSE(fs::exists("FORTSCHRITT"));
    Step(650, 120, 0, 2000);
    Step(650, 120, 0, 3000);
    // The clock moves on without another frame, so the elapsed time has to be worked out while
    // saving: 6000 - 1000 = 5000, or 0x1388, stored low byte first as 88 13.
    platform::headless::setClock(6000);
    Exit();
    // Six 32-bit numbers: elapsed hint time, hints shown, hint timer running, hints used, level
    // and game state. The 1 at byte 8 is the running timer.
    const std::vector<std::uint8_t> expected = {0x88, 0x13, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0,
                                                0,    0,    0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(ReadBytes("FORTSCHRITT"), expected) << "elapsed 5000 at the moment of writing";
    EXPECT_TRUE(TempFiles().empty());
}

TEST_F(ProgressTest, LevelFourWithAHintTakenRoundTrips) {
    // The elapsed 100000 ms lie further back than the clock of 50000, so the timer's start becomes
    // -50000.
    WriteBytes("FORTSCHRITT", IntsToBytes({100000, 1, 1, 4, 4, 1}));
    Start(50000);
    EXPECT_EQ(game->TipStart, 50000 - 100000);
    EXPECT_EQ(game->TipsShown, 1);
    EXPECT_EQ(game->TipRunning, 1);
    EXPECT_EQ(game->TipsUsed, 4);
    EXPECT_EQ(game->Level, 4);
    EXPECT_EQ(game->GameState, 1);
    Step(650, 120, 0, 50001);
    EXPECT_NE(FindText("Level: 4"), nullptr);
    // At 50001 the timer has run 100001 ms of its 150 s; the 49999 ms left are shown rounded down.
    EXPECT_NE(FindText("0:49"), nullptr);
    // From -50000 to 60000 are 110000 ms, the elapsed time expected in the file below.
    platform::headless::setClock(60000);
    Exit();
    const auto bytes = ReadBytes("FORTSCHRITT");
    ASSERT_EQ(bytes.size(), 24u);
    // Bytes 16 to 23 are the level and the game state, compared raw to pin down the byte order.
    const std::vector<std::uint8_t> levelAndState(bytes.begin() + 16, bytes.end());
    EXPECT_EQ(levelAndState, (std::vector<std::uint8_t>{4, 0, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(BytesToInts(bytes), (std::vector<std::int32_t>{110000, 1, 1, 4, 4, 1}));
}

TEST_F(ProgressTest, OfferedButtonIsOfferedAtOnceAfterARestart) {
    // The third number is 0, a timer no longer running, so the very first frame must draw the
    // button and no rectangle.
    WriteBytes("FORTSCHRITT", IntsToBytes({160000, 0, 0, 0, 2, 1}));
    Start(5000);
    Step(650, 120, 0, 5000);
    EXPECT_EQ(ImageDraws(game->ImgTipp).size(), 1u);
    EXPECT_TRUE(Rects().empty());
}

TEST_F(ProgressTest, LongerFileIsReadAs24BytesAndCutBack) {
    auto bytes = IntsToBytes({0, 0, 1, 3, 9, 2});
    // Seven bytes more make 31; they must change no value and be gone after the save.
    for (int extra : {7, 0x55, 0, 0xff, 1, 2, 3}) bytes.push_back(static_cast<std::uint8_t>(extra));
    WriteBytes("FORTSCHRITT", bytes);
    Start(1000);
    EXPECT_EQ(game->Level, 9);
    EXPECT_EQ(game->GameState, 2);
    EXPECT_EQ(game->TipsUsed, 3);
    Step(650, 120, 0, 1000);
    EXPECT_NE(FindText("Du hast 3 Tipps verwendet."), nullptr);
    // The clock stays at its starting value, so the elapsed time is 0 again and the file equals
    // its first 24 bytes.
    platform::headless::setClock(1000);
    Exit();
    EXPECT_EQ(ReadBytes("FORTSCHRITT"), IntsToBytes({0, 0, 1, 3, 9, 2}));
}

TEST_F(ProgressTest, ShortFileKeepsWhatItHoldsAndRunsOn) {
    // Each value differs from its start-up value, so the checks can tell a number read from the
    // file from one left at its default.
    const std::vector<std::int32_t> stored = {20000, 2, 0, 11, 5, 1};
    // The lengths fall on and between the borders of the numbers: 3 bytes hold none, 10 hold two
    // and a useless half, 23 lack just the last byte of the game state.
    for (std::size_t length : {0u, 3u, 4u, 10u, 16u, 23u}) {
        SCOPED_TRACE(length);
        auto bytes = IntsToBytes(stored);
        bytes.resize(length);
        WriteBytes("FORTSCHRITT", bytes);
        const std::string err = Stderr([&] { Start(100000); });
        EXPECT_NE(err.find("FORTSCHRITT"), std::string::npos);
        EXPECT_EQ(Lines(err), 1u) << err;
        // Start-up values: elapsed 0, then 0, 1, 0, 0, 0.
        const std::vector<std::int32_t> startValues = {0, 0, 1, 0, 0, 0};
        std::vector<std::int32_t> expected = startValues;
        // The division drops a number that was cut: 10 / 4 = 2, so only the elapsed time and the
        // hints shown come from the file.
        for (std::size_t i = 0; i < length / 4; ++i) expected[i] = stored[i];
        EXPECT_EQ(game->TipStart, 100000 - expected[0]);
        EXPECT_EQ(game->TipsShown, expected[1]);
        EXPECT_EQ(game->TipRunning, expected[2]);
        EXPECT_EQ(game->TipsUsed, expected[3]);
        EXPECT_EQ(game->Level, expected[4]);
        EXPECT_EQ(game->GameState, expected[5]);
        Step(650, 120, 0, 100000); // the game goes on
        platform::headless::setClock(100000);
        Exit();
        EXPECT_EQ(ReadBytes("FORTSCHRITT"), IntsToBytes(expected)) << "written whole";
        // A new game and a reset platform begin the next round like a new process, with nothing
        // carried over in memory.
        game = std::make_unique<Game>();
        platform::headless::reset();
    }
}

TEST_F(ProgressTest, FolderNamedLikeTheFileIsTreatedAsAbsentAndLeftAlone) {
    fs::create_directory("FORTSCHRITT");
    const std::string startErr = Stderr([&] { Start(1000); });
    EXPECT_EQ(Lines(startErr), 1u) << startErr;
    EXPECT_EQ(startErr, "FORTSCHRITT: cannot be read (Is a directory); starting without saved progress\n");
    EXPECT_EQ(game->GameState, 0);
    // With nothing read the elapsed time is 0 and the hint timer starts at the clock of the start.
    EXPECT_EQ(game->TipStart, 1000);
    Step(650, 120, 0, 1000);
    EXPECT_NE(FindText("Intro"), nullptr);
    const std::string exitErr = Stderr([&] { Exit(); });
    EXPECT_EQ(Lines(exitErr), 1u) << exitErr;
    EXPECT_NE(exitErr.find("could not be saved"), std::string::npos);
    // The failed save must neither replace the folder nor leave its temporary file behind.
    EXPECT_TRUE(fs::is_directory("FORTSCHRITT"));
    EXPECT_TRUE(TempFiles().empty());
}

TEST_F(ProgressTest, WriteThatFailsPartWayLeavesTheOldFileWhole) {
    const auto old = IntsToBytes({1234, 1, 1, 7, 3, 1});
    // The number of bytes that still get written before the failure, from none at all to one short
    // of the whole 24.
    for (long long okBytes : {0LL, 1LL, 4LL, 10LL, 23LL}) {
        SCOPED_TRACE(okBytes);
        WriteBytes("FORTSCHRITT", old);
        Start(1000);
        // Makes the new progress differ from the old, so a file that was replaced after all would
        // show level 5.
        game->Level = 5; // progress made in this run
        platform::headless::injectWriteFailure(okBytes);
        const std::string err = Stderr([&] { Exit(); });
        // Switched off right after the exit, so the failure is confined to the save being tested.
        platform::headless::injectWriteFailure(-1);
        EXPECT_EQ(Lines(err), 1u) << err;
        EXPECT_NE(err.find("could not be saved (No space left on device)"), std::string::npos) << err;
        EXPECT_EQ(ReadBytes("FORTSCHRITT"), old);
        EXPECT_TRUE(TempFiles().empty());
        game = std::make_unique<Game>();
        platform::headless::reset();
    }
}

TEST_F(ProgressTest, NothingLyingAboutBlocksASave) {
    // Folders and files on the names an older save used, or the unique names look like.
    fs::create_directory("FORTSCHRITT.tmp");
    fs::create_directory("FORTSCHRITT.tmp.XXXXXX");
    // A plain file whose name stops after the last dot, beside the two folders above.
    WriteBytes("FORTSCHRITT.tmp.", {1});
    WriteBytes("FORTSCHRITT", IntsToBytes({1, 0, 1, 0, 1, 1}));
    Start(1000);
    game->Level = 2;
    const std::string err = Stderr([&] { Exit(); });
    EXPECT_EQ(err, "");
    // The clock has not moved since the start, so the elapsed time is still 1 and only the level
    // has changed.
    EXPECT_EQ(BytesToInts(ReadBytes("FORTSCHRITT")), (std::vector<std::int32_t>{1, 0, 1, 0, 2, 1}));
    EXPECT_TRUE(fs::is_directory("FORTSCHRITT.tmp"));
    EXPECT_TRUE(fs::is_directory("FORTSCHRITT.tmp.XXXXXX"));
    // The two folders and the one file made above; a fourth name would be a leftover of this save.
    EXPECT_EQ(TempFiles().size(), 3u) << "only what lay there before";
}

TEST_F(ProgressTest, TemporaryFileLeftByAnInterruptedSaveIsRemovedAtStart) {
    struct Case {
        const char* name;
        bool progressFile; // a whole progress file from the run before
        // The complete ones hold level 7, which neither the old file nor a fresh start has, so
        // reading them by mistake would show.
        std::vector<std::uint8_t> temp;
    };
    const auto old = IntsToBytes({42000, 1, 1, 2, 4, 1});
    const Case cases[] = {
        {"whole temporary file beside the old one", true, IntsToBytes({9, 0, 1, 0, 7, 1})},
        {"half-written temporary file", true, {0x10, 0x27, 0, 0, 1}},
        {"empty temporary file", true, {}},
        {"temporary file of the very first save", false, IntsToBytes({9, 0, 1, 0, 7, 1})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The last round is a very first save and must not find the progress file of the round
        // before it.
        std::filesystem::remove("FORTSCHRITT");
        if (c.progressFile) WriteBytes("FORTSCHRITT", old);
        // The suffix is six letters and digits, the form that the start recognises as a leftover.
        WriteBytes("FORTSCHRITT.tmp.a9Zk3Q", c.temp);
        const std::string err = Stderr([&] { Start(50000); });
        EXPECT_TRUE(TempFiles().empty());
        EXPECT_EQ(Lines(err), 1u) << err;
        EXPECT_NE(err.find("FORTSCHRITT.tmp.a9Zk3Q: left over from an interrupted save, removed"), std::string::npos)
            << err;
        // The game goes on from the old file, never from the temporary one.
        EXPECT_EQ(game->Level, c.progressFile ? 4 : 0);
        EXPECT_EQ(game->GameState, c.progressFile ? 1 : 0);
        // With the old file the timer started at 50000 - 42000 = 8000; without it, at the clock
        // itself.
        EXPECT_EQ(game->TipStart, c.progressFile ? 50000 - 42000 : 50000);
        if (c.progressFile) {
            EXPECT_EQ(ReadBytes("FORTSCHRITT"), old) << "reading leaves the file alone";
        }
        Step(650, 120, 0, 50000);
        // Holding the clock at 50000 keeps the elapsed time at 42000, so the save must give back
        // exactly the old numbers.
        platform::headless::setClock(50000);
        Exit();
        EXPECT_TRUE(TempFiles().empty());
        EXPECT_EQ(BytesToInts(ReadBytes("FORTSCHRITT")),
                  c.progressFile ? BytesToInts(old) : (std::vector<std::int32_t>{0, 0, 1, 0, 0, 0}));
        game = std::make_unique<Game>();
        platform::headless::reset();
    }
}

TEST_F(ProgressTest, OnlyTheSavesOwnLeftoversAreRemoved) {
    WriteBytes("FORTSCHRITT", IntsToBytes({1000, 0, 1, 0, 6, 1}));
    fs::create_directory("FORTSCHRITT.tmp");
    WriteBytes("FORTSCHRITT.tmp/inside", {1, 2, 3});
    // The suffix has the right form, but it is a folder and so must stay.
    fs::create_directory("FORTSCHRITT.tmp.dir123");
    WriteBytes("FORTSCHRITT.tmp.abc", {1});      // too short for the save's names
    WriteBytes("FORTSCHRITT.tmp.abc-ef", {1});   // not letters and digits
    WriteBytes("FORTSCHRITT.tmp.abcdefg", {1});  // too long
    WriteBytes("OTHER.tmp.abcdef", {1});
    WriteBytes("elsewhere", {7});
    // Here too the name has the right form, but a link is not a file of the save: neither it nor
    // the file it points to may be touched.
    fs::create_symlink("elsewhere", "FORTSCHRITT.tmp.link01");
    // Taken before the start, so the later comparison notices a name that is gone as well as a new
    // one.
    const std::vector<std::string> before = TempFiles();
    const std::string err = Stderr([&] { Start(1000); });
    EXPECT_EQ(err, "");
    EXPECT_EQ(TempFiles(), before);
    EXPECT_EQ(ReadBytes("elsewhere"), (std::vector<std::uint8_t>{7}));
    EXPECT_EQ(game->Level, 6);
}

// What lies on the name "FORTSCHRITT" at start, run as an ordinary user: the
// saved level 5 with 4 hints, kept where the game may not replace it.
TEST_F(ProgressTest, WhatLiesOnTheNameDecidesWhatTheSaveMayReplace) {
    const auto saved = IntsToBytes({30000, 1, 1, 4, 5, 1});
    // The mode is set after writing, since a mode such as 0444 would keep an ordinary user from
    // writing the content, and chmod is not narrowed by the process's mask.
    const auto write = [&](const char* path, mode_t mode) {
        WriteBytes(path, saved);
        ASSERT_EQ(::chmod(path, mode), 0);
    };
    using T = fs::file_type;
    struct Row {
        const char* name;
        // Runs after the switch to the ordinary user, so what it creates belongs to that user.
        std::function<void()> make;
        const char* startLine; // what the one line at start says; "" for none
        int level;             // the level the game starts on
        const char* exitLine;  // what the one line at exit says; "" for none
        T onName;              // what "FORTSCHRITT" itself is after
        const char* checked;   // the file whose bytes and mode are checked after; "" for none
        bool kept;             // its bytes stay; otherwise they are the new progress
        mode_t mode;           // its mode after
    };
    // Shared by the rows whose entry could not be read: progress that was never seen must not be
    // overwritten.
    const char* const notRead = "could not be saved (it could not be read at start and is kept as it is)";
    const Row rows[] = {
        {"unreadable file", [&] { write("FORTSCHRITT", 0000); }, "cannot be read (Permission denied); starting", 0,
         notRead, T::regular, "FORTSCHRITT", true, 0000},
        {"write-only file", [&] { write("FORTSCHRITT", 0200); }, "cannot be read (Permission denied)", 0, notRead,
         T::regular, "FORTSCHRITT", true, 0200},
        {"read-only file", [&] { write("FORTSCHRITT", 0444); }, "", 5,
         "could not be saved (the file is read-only and is kept as it is)", T::regular, "FORTSCHRITT", true, 0444},
        {"file of mode 640", [&] { write("FORTSCHRITT", 0640); }, "", 5, "", T::regular, "FORTSCHRITT", false, 0640},
        {"link to a file in a folder",
         [&] {
             fs::create_directory("saves");
             write("saves/mine", 0640);
             // The save has to go through the link: the link stays and the file in the folder gets
             // the new bytes and keeps its mode of 640.
             fs::create_symlink("saves/mine", "FORTSCHRITT");
         },
         "", 5, "", T::symlink, "saves/mine", false, 0640},
        {"link to a link to a read-only file",
         [&] {
             write("mine", 0444);
             fs::create_symlink("mine", "middle");
             // Two links have to be followed before the read-only mode of the last file can be
             // seen.
             fs::create_symlink("middle", "FORTSCHRITT");
         },
         "", 5, "could not be saved (the file is read-only", T::symlink, "mine", true, 0444},
        {"dangling link", [&] { fs::create_directory("saves"); fs::create_symlink("saves/new", "FORTSCHRITT"); },
         "", 0, "", T::symlink, "saves/new", false, CreateMode()},
        {"dangling link into no folder", [&] { fs::create_symlink("gone/new", "FORTSCHRITT"); }, "", 0,
         "could not be saved (No such file or directory)", T::symlink, "", true, 0},
        {"link that loops", [&] { fs::create_symlink("FORTSCHRITT", "FORTSCHRITT"); }, "", 0,
         "could not be saved (Too many levels of symbolic links)", T::symlink, "", true, 0},
        {"FIFO", [&] { ASSERT_EQ(::mkfifo("FORTSCHRITT", 0644), 0); },
         "cannot be read (not a regular file (a FIFO, device or socket)); starting", 0, notRead, T::fifo, "", true, 0},
        {"socket", [&] { MakeSocket("FORTSCHRITT"); }, "cannot be read (not a regular file", 0, notRead, T::socket, "",
         true, 0},
        {"link to a device", [&] { fs::create_symlink("/dev/null", "FORTSCHRITT"); },
         "cannot be read (not a regular file", 0, notRead, T::symlink, "", true, 0},
        {"file in a read-only folder",
         [&] {
             fs::create_directory("ro");
             write("ro/mine", 0644);
             fs::create_symlink("ro/mine", "FORTSCHRITT");
             // Comes last, because nothing can be created in the folder afterwards. The file
             // itself is writable at 0644, so it is the folder's mode that makes the save fail.
             ASSERT_EQ(::chmod("ro", 0555), 0);
         },
         "", 5, "could not be saved (Permission denied)", T::symlink, "ro/mine", true, 0644},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        {
            // Lives to the end of the inner block: start, exit and checks run without root's
            // rights, and the clearing up after the block has them back.
            AsOrdinaryUser user(dir);
            row.make();
            const std::string startErr = Stderr([&] { Start(100000); });
            EXPECT_EQ(game->Level, row.level);
            Step(650, 120, 0, 100000); // the game goes on
            // Ten seconds after the start, which makes the elapsed time 30000 + 10000 = 40000 for
            // progress that was read and 10000 for a fresh game.
            platform::headless::setClock(110000);
            const std::string exitErr = Stderr([&] { Exit(); });
            // Start and exit are held to the same rule: an empty expectation means no output at
            // all, otherwise exactly one line that contains the text.
            for (const auto& [err, line] : {std::pair{startErr, row.startLine}, std::pair{exitErr, row.exitLine}}) {
                EXPECT_EQ(Lines(err), *line ? 1u : 0u) << err;
                if (*line) {
                    // A search from the end that may begin only at position 0 succeeds just when
                    // the line starts with the name.
                    EXPECT_EQ(err.rfind("FORTSCHRITT: ", 0), 0u) << err;
                    EXPECT_NE(err.find(line), std::string::npos) << err;
                }
            }
            // symlink_status looks at the link itself, so a link replaced by a regular file is
            // noticed.
            EXPECT_EQ(fs::symlink_status("FORTSCHRITT").type(), row.onName) << "what lay on the name is still there";
            if (*row.checked) {
                // The mode has to be compared before the next line changes it.
                EXPECT_EQ(ModeOf(row.checked), row.mode);
                fs::permissions(row.checked, fs::perms::owner_read, fs::perm_options::add); // to read it back
                const auto bytes = ReadBytes(row.checked);
                if (row.kept) {
                    EXPECT_EQ(bytes, saved);
                } else {
                    EXPECT_EQ(bytes.size(), 24u);
                    const std::vector<std::int32_t> resumed = {40000, 1, 1, 4, 5, 1}, afresh = {10000, 0, 1, 0, 0, 0};
                    // A level other than 0 marks the rows whose saved progress was read; the
                    // others write the numbers of a new game.
                    EXPECT_EQ(BytesToInts(bytes), row.level ? resumed : afresh);
                }
            }
            // Most rows have no such folder; the error code takes up that failure, which would
            // otherwise throw. Where it exists, its owner needs write access again before its
            // content can be deleted.
            std::error_code ec;
            fs::permissions("ro", fs::perms::owner_all, fs::perm_options::add, ec);
            EXPECT_TRUE(TempFiles().empty());
            for (const char* folder : {"saves", "ro"})
                if (fs::exists(folder)) {
                    EXPECT_TRUE(TempFiles(folder).empty()) << folder;
                }
        }
        // Empties the test folder for the next row but keeps Data, which the next start still
        // finds in place.
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().filename() != "Data") fs::remove_all(entry.path());
        game = std::make_unique<Game>();
        platform::headless::reset();
    }
}

// Root may write any file; a file whose mode forbids writing is still kept.
TEST_F(ProgressTest, ReadOnlyFileIsKeptWhoeverRunsTheGame) {
    const auto saved = IntsToBytes({30000, 1, 1, 4, 5, 1});
    WriteBytes("FORTSCHRITT", saved);
    ASSERT_EQ(::chmod("FORTSCHRITT", 0444), 0);
    Start(1000);
    EXPECT_EQ(game->Level, 5);
    const std::string err = Stderr([&] { Exit(); });
    // The whole text is compared here, where the table above looks only for a part of it.
    EXPECT_EQ(err, "FORTSCHRITT: progress could not be saved (the file is read-only and is kept as it is)\n");
    EXPECT_EQ(ReadBytes("FORTSCHRITT"), saved);
    EXPECT_EQ(ModeOf("FORTSCHRITT"), 0444u);
}

TEST_F(ProgressTest, ExtremeStoredTimesStayDefined) {
    struct Case { std::int32_t elapsed; int clock; };
    // Clock minus elapsed leaves the range of int in three of these: 1000 - INT_MIN, for one, is
    // 2147484648. Wrapped to 32 bits both at the start and at the exit, the two subtractions
    // cancel out.
    const Case cases[] = {{INT_MIN, 1000}, {INT_MAX, 1000}, {5000, INT_MIN + 10}, {-5000, INT_MAX - 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elapsed);
        WriteBytes("FORTSCHRITT", IntsToBytes({c.elapsed, 0, 1, 0, 0, 0}));
        Start(c.clock);
        Step(650, 120, 0, c.clock);
        ASSERT_FALSE(Texts().empty());
        // The clock is the same as at the start, so the elapsed time must come back unchanged to
        // the last millisecond.
        platform::headless::setClock(c.clock);
        Exit();
        EXPECT_EQ(BytesToInts(ReadBytes("FORTSCHRITT"))[0], c.elapsed) << "the elapsed time round-trips";
        game = std::make_unique<Game>();
        platform::headless::reset();
    }
}

} // namespace
} // namespace riddle::test
