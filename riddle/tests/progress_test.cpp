// The progress file "FORTSCHRITT", byte for byte.
#include <climits>
#include <filesystem>

#include "fixture.h"

namespace riddle::test {
namespace {

namespace fs = std::filesystem;

class ProgressTest : public RiddleTest {
protected:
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
    static std::size_t Lines(const std::string& text) {
        return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    }
};

TEST_F(ProgressTest, FirstRunStartsOnTheIntroAndWrites24BytesOfIt) {
    Start(1000);
    ASSERT_FALSE(fs::exists("FORTSCHRITT"));
    Step(650, 120, 0, 2000);
    Step(650, 120, 0, 3000);
    platform::headless::setClock(6000);
    Exit();
    const std::vector<std::uint8_t> expected = {0x88, 0x13, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0,
                                                0,    0,    0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(ReadBytes("FORTSCHRITT"), expected) << "elapsed 5000 at the moment of writing";
    EXPECT_FALSE(fs::exists("FORTSCHRITT.tmp"));
}

TEST_F(ProgressTest, LevelFourWithAHintTakenRoundTrips) {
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
    EXPECT_NE(FindText("0:49"), nullptr);
    platform::headless::setClock(60000);
    Exit();
    const auto bytes = ReadBytes("FORTSCHRITT");
    ASSERT_EQ(bytes.size(), 24u);
    const std::vector<std::uint8_t> levelAndState(bytes.begin() + 16, bytes.end());
    EXPECT_EQ(levelAndState, (std::vector<std::uint8_t>{4, 0, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(BytesToInts(bytes), (std::vector<std::int32_t>{110000, 1, 1, 4, 4, 1}));
}

TEST_F(ProgressTest, OfferedButtonIsOfferedAtOnceAfterARestart) {
    WriteBytes("FORTSCHRITT", IntsToBytes({160000, 0, 0, 0, 2, 1}));
    Start(5000);
    Step(650, 120, 0, 5000);
    EXPECT_EQ(ImageDraws(game->ImgTipp).size(), 1u);
    EXPECT_TRUE(Rects().empty());
}

TEST_F(ProgressTest, LongerFileIsReadAs24BytesAndCutBack) {
    auto bytes = IntsToBytes({0, 0, 1, 3, 9, 2});
    for (int extra : {7, 0x55, 0, 0xff, 1, 2, 3}) bytes.push_back(static_cast<std::uint8_t>(extra));
    WriteBytes("FORTSCHRITT", bytes);
    Start(1000);
    EXPECT_EQ(game->Level, 9);
    EXPECT_EQ(game->GameState, 2);
    EXPECT_EQ(game->TipsUsed, 3);
    Step(650, 120, 0, 1000);
    EXPECT_NE(FindText("Du hast 3 Tipps verwendet."), nullptr);
    platform::headless::setClock(1000);
    Exit();
    EXPECT_EQ(ReadBytes("FORTSCHRITT"), IntsToBytes({0, 0, 1, 3, 9, 2}));
}

TEST_F(ProgressTest, ShortFileKeepsWhatItHoldsAndRunsOn) {
    const std::vector<std::int32_t> stored = {20000, 2, 0, 11, 5, 1};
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
        game = std::make_unique<Game>();
        platform::headless::reset();
    }
}

TEST_F(ProgressTest, FolderNamedLikeTheFileIsTreatedAsAbsentAndLeftAlone) {
    fs::create_directory("FORTSCHRITT");
    const std::string startErr = Stderr([&] { Start(1000); });
    EXPECT_EQ(Lines(startErr), 1u) << startErr;
    EXPECT_NE(startErr.find("FORTSCHRITT"), std::string::npos);
    EXPECT_EQ(game->GameState, 0);
    EXPECT_EQ(game->TipStart, 1000);
    Step(650, 120, 0, 1000);
    EXPECT_NE(FindText("Intro"), nullptr);
    const std::string exitErr = Stderr([&] { Exit(); });
    EXPECT_EQ(Lines(exitErr), 1u) << exitErr;
    EXPECT_NE(exitErr.find("could not be saved"), std::string::npos);
    EXPECT_TRUE(fs::is_directory("FORTSCHRITT"));
    EXPECT_FALSE(fs::exists("FORTSCHRITT.tmp"));
}

TEST_F(ProgressTest, WriteThatFailsPartWayLeavesTheOldFileWhole) {
    const auto old = IntsToBytes({1234, 1, 1, 7, 3, 1});
    for (long long okBytes : {0LL, 1LL, 4LL, 10LL, 23LL}) {
        SCOPED_TRACE(okBytes);
        WriteBytes("FORTSCHRITT", old);
        Start(1000);
        game->Level = 5; // progress made in this run
        platform::headless::injectWriteFailure(okBytes);
        const std::string err = Stderr([&] { Exit(); });
        platform::headless::injectWriteFailure(-1);
        EXPECT_EQ(Lines(err), 1u) << err;
        EXPECT_NE(err.find("could not be saved"), std::string::npos);
        EXPECT_EQ(ReadBytes("FORTSCHRITT"), old);
        EXPECT_FALSE(fs::exists("FORTSCHRITT.tmp"));
        game = std::make_unique<Game>();
        platform::headless::reset();
    }
}

TEST_F(ProgressTest, TemporaryNameTakenByAFolderLosesOnlyThisSave) {
    const auto old = IntsToBytes({1, 0, 1, 0, 1, 1});
    WriteBytes("FORTSCHRITT", old);
    fs::create_directory("FORTSCHRITT.tmp");
    Start(1000);
    const std::string err = Stderr([&] { Exit(); });
    EXPECT_EQ(Lines(err), 1u) << err;
    EXPECT_EQ(ReadBytes("FORTSCHRITT"), old);
}

TEST_F(ProgressTest, TemporaryFileLeftByAnInterruptedSaveIsRemovedAtStart) {
    struct Case {
        const char* name;
        bool progressFile; // a whole progress file from the run before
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
        std::filesystem::remove("FORTSCHRITT");
        if (c.progressFile) WriteBytes("FORTSCHRITT", old);
        WriteBytes("FORTSCHRITT.tmp", c.temp);
        const std::string err = Stderr([&] { Start(50000); });
        EXPECT_FALSE(fs::exists("FORTSCHRITT.tmp"));
        EXPECT_EQ(Lines(err), 1u) << err;
        EXPECT_NE(err.find("FORTSCHRITT.tmp"), std::string::npos) << err;
        // The game goes on from the old file, never from the temporary one.
        EXPECT_EQ(game->Level, c.progressFile ? 4 : 0);
        EXPECT_EQ(game->GameState, c.progressFile ? 1 : 0);
        EXPECT_EQ(game->TipStart, c.progressFile ? 50000 - 42000 : 50000);
        if (c.progressFile) {
            EXPECT_EQ(ReadBytes("FORTSCHRITT"), old) << "reading leaves the file alone";
        }
        Step(650, 120, 0, 50000);
        platform::headless::setClock(50000);
        Exit();
        EXPECT_FALSE(fs::exists("FORTSCHRITT.tmp"));
        EXPECT_EQ(BytesToInts(ReadBytes("FORTSCHRITT")),
                  c.progressFile ? BytesToInts(old) : (std::vector<std::int32_t>{0, 0, 1, 0, 0, 0}));
        game = std::make_unique<Game>();
        platform::headless::reset();
    }
}

TEST_F(ProgressTest, FolderOnTheTemporaryNameIsLeftAloneAtStart) {
    const auto old = IntsToBytes({1000, 0, 1, 0, 6, 1});
    WriteBytes("FORTSCHRITT", old);
    fs::create_directory("FORTSCHRITT.tmp");
    WriteBytes("FORTSCHRITT.tmp/inside", {1, 2, 3});
    Start(1000);
    EXPECT_TRUE(fs::exists("FORTSCHRITT.tmp/inside"));
    EXPECT_EQ(game->Level, 6);
}

TEST_F(ProgressTest, ExtremeStoredTimesStayDefined) {
    struct Case { std::int32_t elapsed; int clock; };
    const Case cases[] = {{INT_MIN, 1000}, {INT_MAX, 1000}, {5000, INT_MIN + 10}, {-5000, INT_MAX - 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elapsed);
        WriteBytes("FORTSCHRITT", IntsToBytes({c.elapsed, 0, 1, 0, 0, 0}));
        Start(c.clock);
        Step(650, 120, 0, c.clock);
        ASSERT_FALSE(Texts().empty());
        platform::headless::setClock(c.clock);
        Exit();
        EXPECT_EQ(BytesToInts(ReadBytes("FORTSCHRITT"))[0], c.elapsed) << "the elapsed time round-trips";
        game = std::make_unique<Game>();
        platform::headless::reset();
    }
}

} // namespace
} // namespace riddle::test
