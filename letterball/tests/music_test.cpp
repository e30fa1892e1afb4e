#include "game_fixture.h"

namespace letterball::testing {
namespace {

class MusicTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        OpenScene();
        platform::headless::advanceClock(1000);
    }
};

TEST_F(MusicTest, RepetitionsCycleThroughTheThreeRates) {
    LoadTestData(3000);
    game.BallCount = 0;
    game.StartMusic();
    ASSERT_TRUE(platform::channelPlaying(game.MusicChannel));
    std::vector<int> changes = {platform::millisecs()};
    std::vector<int> indices;
    platform::Channel current = game.MusicChannel;
    while (changes.size() < 6) {
        game.FramePass();
        if (game.MusicChannel != current) {
            current = game.MusicChannel;
            // A repetition starts in the pass after the channel ended.
            changes.push_back(platform::millisecs());
            indices.push_back(game.MusicRateIndex);
            EXPECT_TRUE(platform::channelPlaying(current));
        }
        ASSERT_LT(platform::millisecs(), 60000);
    }
    EXPECT_EQ(indices, (std::vector<int>{1, 2, 0, 1, 2}));
    // Each play lasts its length divided by its rate: 1.0, 19/18, 17/18, 1.0, 19/18.
    const double expected[] = {3000, 3000 * 18.0 / 19, 3000 * 18.0 / 17, 3000, 3000 * 18.0 / 19};
    for (int i = 0; i < 5; ++i) {
        int lasted = changes[i + 1] - changes[i];
        EXPECT_NEAR(lasted, expected[i], 40) << "play " << i;
    }
}

TEST_F(MusicTest, WithoutMusicNothingIsCued) {
    game.BallCount = 0;
    game.StartMusic();
    EXPECT_EQ(game.MusicChannel, nullptr);
    for (int i = 0; i < 30; ++i) game.FramePass();
    EXPECT_EQ(game.MusicChannel, nullptr);
    EXPECT_EQ(game.MusicRateIndex, 0);
}

TEST_F(MusicTest, TuneEndingDuringALevelChangeRepeatsAtTheNextPass) {
    LoadTestData(300);
    game.FirstLevel = 0;
    game.BallCount = 4;
    for (int i = 0; i < 4; ++i) PutBall(i, -6.0f + 4 * i, 0, 0);
    game.StartMusic();
    platform::Channel first = game.MusicChannel;
    game.StartLevel(6);
    EXPECT_EQ(game.MusicChannel, first) << "nothing repeats the tune during the change";
    EXPECT_FALSE(platform::channelPlaying(first));
    EXPECT_EQ(game.MusicRateIndex, 0);
    game.FramePass();
    EXPECT_NE(game.MusicChannel, first);
    EXPECT_TRUE(platform::channelPlaying(game.MusicChannel));
    EXPECT_EQ(game.MusicRateIndex, 1);
    platform::stopChannel(game.MusicChannel);
}

struct ClosingMusicCase {
    const char* name;
    int musicMs;
    int clickAtWait; // 0: pending before the first frame
    bool lastLevelSound;
    bool oldChannelPlays;
};

TEST_F(MusicTest, ClosingScreenFadesStopsAndRestartsTheMusic) {
    const ClosingMusicCase cases[] = {
        {"click pending from the fade-out", 30000, 0, false, true},
        {"click in the first phase", 30000, 30, false, true},
        {"click in the second phase", 30000, 200, true, false},
        {"tune ended on its own in the first phase", 1000, 200, false, false},
    };
    for (const ClosingMusicCase& c : cases) {
        SCOPED_TRACE(c.name);
        platform::headless::clearSoundsStarted();
        LoadTestData(c.musicMs);
        game.MusicRateIndex = 2;
        game.StartMusic();
        platform::Channel old = game.MusicChannel;
        int waits = 0;
        if (c.clickAtWait == 0) platform::headless::pressMouse(platform::MOUSE_LEFT);
        platform::headless::onWait([&](int) {
            if (++waits == c.clickAtWait) platform::headless::pressMouse(platform::MOUSE_LEFT);
        });
        game.ShowClosingScreen();
        platform::headless::onWait(nullptr);
        EXPECT_EQ(Played(), c.lastLevelSound ? std::vector<std::string>{"last level"} : std::vector<std::string>{});
        EXPECT_EQ(platform::channelPlaying(old), c.oldChannelPlays);
        EXPECT_NE(game.MusicChannel, old);
        EXPECT_TRUE(platform::channelPlaying(game.MusicChannel));
        EXPECT_EQ(game.MusicRateIndex, 2);
        platform::stopChannel(old);
        platform::stopChannel(game.MusicChannel);
    }
}

} // namespace
} // namespace letterball::testing
