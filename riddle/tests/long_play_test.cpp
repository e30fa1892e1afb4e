// Long play: a scripted player solves the intro and the eight levels in
// order, takes hints on the way and quits and restarts the game between every
// two screens, so each stretch of play starts from the progress file the last
// one left. Two whole games in a row; the memory after the second is compared
// with the memory after the first.

#include <cstdio>
#include <filesystem>

#include "../../tests/support/memory_use.h"
#include "solve.h"

namespace riddle::test {
namespace {

using memory_use::HeapInUse;
using memory_use::ResidentBytes;

// The clock of every fresh start, as if the machine had just booted.
constexpr int StartClock = 5000;
// The level left in its middle and played on after a restart, with a hint.
constexpr int MidLevelQuit = 3;

class LongPlayTest : public RiddlePlayer {
protected:
    std::vector<std::string> boxes;
    int tipStart = 0; // where the hint timer started, on the running process's clock
    int tipsShown = 0, tipsUsed = 0;

    void Hooks() {
        platform::headless::onNotify([this](const std::string& text) { boxes.push_back(text); });
    }

    // The last click of a screen opens the next; its frame starts the hint timer.
    void Finish(int stage) {
        const int before = game->Level;
        const int clock = platform::millisecs();
        if (stage == 0) SolveIntro();
        else SolveLevel(stage);
        ASSERT_EQ(game->Level, before + 1) << "stage " << stage;
        // Past level 8 the click's next frame already hands over to the end screen.
        ASSERT_EQ(game->GameState, stage == 8 ? 2 : 1) << "stage " << stage;
        ASSERT_GE(game->TipStart, clock);
        tipStart = game->TipStart;
        EXPECT_LE(platform::millisecs() - tipStart, 2 * 17) << "the opening click's frame and one more";
        tipsShown = 0;
    }

    // Waits out the hint timer on the manual clock and takes the hint.
    void TakeHint() {
        const int ready = std::max(platform::millisecs(), tipStart + TipDelay + 1);
        Step(650, 120, 0, ready);
        ASSERT_EQ(game->TipRunning, 0);
        const std::string expected = game->Hints[game->Level][tipsShown];
        const std::size_t shown = boxes.size();
        const int clock = platform::millisecs();
        Step(32, 17, 1);
        ASSERT_EQ(boxes.size(), shown + 1) << "level " << game->Level;
        EXPECT_EQ(boxes.back(), expected);
        ++tipsShown;
        ++tipsUsed;
        tipStart = clock;
        EXPECT_EQ(game->TipsShown, tipsShown);
        EXPECT_EQ(game->TipsUsed, tipsUsed);
        EXPECT_EQ(game->TipStart, tipStart);
        Step(0, 0);
    }

    void NewProcess() {
        game.reset();
        platform::headless::reset();
        Hooks();
        game = std::make_unique<Game>();
        Start(StartClock);
    }

    // Quits (the exit handler writes the progress file) and starts anew; the
    // file must hold what the player saw and the new game must show it.
    void Restart(int level, int gameState) {
        platform::headless::advanceClock(1234);
        const int quitAt = platform::millisecs();
        Exit();
        const std::vector<std::int32_t> expected = {quitAt - tipStart, tipsShown, 1, tipsUsed, level, gameState};
        ASSERT_EQ(BytesToInts(ReadBytes("FORTSCHRITT")), expected) << "quit at level " << level;
        for (const auto& entry : std::filesystem::directory_iterator("."))
            EXPECT_EQ(entry.path().filename().string().find("FORTSCHRITT.tmp"), std::string::npos) << "left behind";

        NewProcess();
        EXPECT_EQ(game->Level, level);
        EXPECT_EQ(game->GameState, gameState);
        EXPECT_EQ(game->TipsShown, tipsShown);
        EXPECT_EQ(game->TipsUsed, tipsUsed);
        EXPECT_EQ(game->TipRunning, 1);
        // The hint timer goes on where it was at the quit.
        EXPECT_EQ(game->TipStart, StartClock - expected[0]);
        tipStart = game->TipStart;
    }

    // One whole game from a folder without progress: the screens each in a
    // stretch of its own, hints on some, the end screen at last.
    void PlayOneGame(const std::vector<int>& hintsPerStage) {
        std::filesystem::remove("FORTSCHRITT");
        std::filesystem::remove("ReadMe.txt");
        tipsShown = tipsUsed = 0;
        NewProcess();
        EXPECT_EQ(game->Level, 0);
        EXPECT_EQ(game->GameState, 0);
        EXPECT_EQ(game->TipsUsed, 0);
        tipStart = game->TipStart;
        EXPECT_EQ(tipStart, StartClock);
        for (int stage = 0; stage <= 8; ++stage) {
            SCOPED_TRACE(::testing::Message() << "stage " << stage);
            Step(0, 0);
            for (int h = 0; h < hintsPerStage[stage]; ++h) ASSERT_NO_FATAL_FAILURE(TakeHint());
            if (stage == MidLevelQuit) {
                // Quit 100 s into the level's hint wait: after the restart the wait
                // goes on from there, so the button comes 50 s later, not 150 s.
                Step(0, 0, 0, platform::millisecs() + 100000);
                ASSERT_NO_FATAL_FAILURE(Restart(stage, 1));
                Step(650, 120, 0, tipStart + TipDelay - 500);
                EXPECT_EQ(game->TipRunning, 1) << "the wait is not over yet";
                EXPECT_TRUE(ImageDraws(game->ImgTipp).empty());
                ASSERT_NO_FATAL_FAILURE(TakeHint());
            }
            ASSERT_NO_FATAL_FAILURE(Finish(stage));
            ASSERT_NO_FATAL_FAILURE(Restart(stage + 1, stage == 8 ? 2 : 1));
        }
        Step(0, 0);
        const std::string count = "Du hast " + std::to_string(tipsUsed) + " Tipps verwendet.";
        EXPECT_NE(FindText(count), nullptr) << count;
        EXPECT_NE(FindText("Game Over"), nullptr);
        ASSERT_NO_FATAL_FAILURE(Restart(9, 2));
    }
};

TEST_F(LongPlayTest, IntroAndEightLevelsWithHintsAndRestartsTwice) {
    Hooks();
    // A hint on the intro, none on level 1, one each on 2 and 8, two on 5, all three on 7
    // (and one on 3 after a restart).
    const std::vector<int> hints = {1, 0, 1, 0, 0, 2, 0, 3, 1};
    int total = 1; // the hint after the quit in the middle of a level
    for (int h : hints) total += h;
    long resident[2] = {0, 0}, heap[2] = {0, 0};
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(::testing::Message() << "round " << round + 1);
        boxes.clear();
        ASSERT_NO_FATAL_FAILURE(PlayOneGame(hints));
        EXPECT_EQ(tipsUsed, total);
        EXPECT_EQ(static_cast<int>(boxes.size()), total) << "no message box but the hints";
        resident[round] = ResidentBytes();
        heap[round] = HeapInUse();
    }
    ASSERT_GT(heap[0], 0);
    EXPECT_LE(double(heap[1] - heap[0]) / double(heap[0]), 0.05)
        << "heap in use " << heap[0] << " bytes after the first game, " << heap[1] << " after the second";
#ifndef STUDIO_ADDRESS_SANITIZER
    EXPECT_LE(double(resident[1] - resident[0]) / double(resident[0]), 0.05)
        << "resident " << resident[0] << " bytes after the first game, " << resident[1] << " after the second";
#endif
    std::printf("long play: resident %ld then %ld bytes, heap in use %ld then %ld bytes\n", resident[0],
                resident[1], heap[0], heap[1]);
}

} // namespace
} // namespace riddle::test
