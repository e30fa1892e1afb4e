/*
 * Checks the game's music on the headless platform's simulated clock: the cycle of rates over
 * repetitions, the fade and restart around the closing screen, and play without a tune. The tests
 * load a tune of chosen length, call StartMusic, then step FramePass or hand control to
 * ShowClosingScreen, which is fed its mouse click from an onWait hook. A changed MusicChannel is
 * the sign of a new play, and the platform's log of started sounds tells how each was started. The
 * hooks capture test locals by reference, so they are removed as soon as the closing screen
 * returns.
 */
#include "game_fixture.h"

namespace letterball::testing {
namespace {

// The clock has already moved on by 1000 ms when a test body starts, so durations are taken as
// differences from a recorded time, while the absolute limits in the loops include that second.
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
    // Six time stamps enclose five plays, so the start of the first play goes in before the loop.
    std::vector<int> changes = {platform::millisecs()};
    std::vector<int> indices;
    platform::Channel current = game.MusicChannel;
    while (changes.size() < 6) {
        game.FramePass();
        if (game.MusicChannel != current) {
            current = game.MusicChannel;
            // A repetition starts in the pass after the channel ended.
            changes.push_back(platform::millisecs());
            // Read only when the channel changes, so the index of the first play, 0, is not in the
            // list.
            indices.push_back(game.MusicRateIndex);
            EXPECT_TRUE(platform::channelPlaying(current));
        }
        // Ends the test if the tune is never repeated. Five plays of about 3 s need only about 15
        // s of the simulated clock.
        ASSERT_LT(platform::millisecs(), 60000);
    }
    EXPECT_EQ(indices, (std::vector<int>{1, 2, 0, 1, 2}));
    // Each play lasts its length divided by its rate: 1.0, 19/18, 17/18, 1.0, 19/18.
    const double expected[] = {3000, 3000 * 18.0 / 19, 3000 * 18.0 / 17, 3000, 3000 * 18.0 / 19};
    for (int i = 0; i < 5; ++i) {
        int lasted = changes[i + 1] - changes[i];
        // A change is seen only once a pass, about every 17 ms, so both ends of a play can be
        // late. For 3000 ms the plays last 3000, 2842 and 3176 ms, far enough apart for a
        // tolerance of 40 ms to tell the rates from each other.
        EXPECT_NEAR(lasted, expected[i], 40) << "play " << i;
    }
}

// The rate of each play, as the game leaves it: the law's three rates as 32-bit floats.
float CycleRate(int play) {
    // The quotients are computed in double and then narrowed, because the tests compare the
    // channel's rate with EXPECT_EQ, where a different last bit would fail.
    const float rates[] = {1.0f, static_cast<float>(19.0 / 18.0), static_cast<float>(17.0 / 18.0)};
    // Play numbers are zero-based and may run past the table: play 7 gives 7 % 3 = 1, thus 19/18.
    return rates[play % 3];
}

TEST_F(MusicTest, EachPlaySoundsAtItsRateOfTheCycle) {
    LoadTestData(1000);
    game.BallCount = 0;
    game.StartMusic();
    constexpr int Plays = 8;
    std::vector<platform::Channel> seen = {game.MusicChannel};
    while (seen.size() < Plays) {
        game.FramePass();
        // Comparing with the last channel seen adds one entry for each play, however many passes
        // it lasts.
        if (game.MusicChannel != seen.back()) {
            seen.push_back(game.MusicChannel);
            // Already resumed at its rate when the pass is over.
            EXPECT_FALSE(platform::headless::channelPaused(game.MusicChannel)) << "play " << seen.size() - 1;
            EXPECT_TRUE(platform::channelPlaying(game.MusicChannel)) << "play " << seen.size() - 1;
        }
        ASSERT_LT(platform::millisecs(), 60000);
    }
    const auto starts = MusicStarts();
    // Has to hold before the loop below, which uses one index for both lists.
    ASSERT_EQ(starts.size(), seen.size()) << "one start a play, nothing else started";
    EXPECT_TRUE(Played().empty());
    for (std::size_t i = 0; i < starts.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "play " << i);
        EXPECT_EQ(starts[i].channel, seen[i]);
        // The first play is played at the default rate; every repetition is cued, set and resumed.
        EXPECT_EQ(starts[i].cued, i != 0);
        EXPECT_EQ(platform::headless::channelRate(starts[i].channel), CycleRate(static_cast<int>(i)));
        EXPECT_EQ(platform::headless::channelVolume(starts[i].channel), 1.0f);
    }
    // The first play has index 0, so the eighth has 7 % 3 = 1.
    EXPECT_EQ(game.MusicRateIndex, (Plays - 1) % 3);
}

TEST_F(MusicTest, AfterTheClosingScreenTheCycleGoesOnWhereItStood) {
    // The three starting indices include the wrap: from 2 the repetition after the replay is
    // CycleRate(3), which is 1.0 again.
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(::testing::Message() << "rate index " << index);
        platform::headless::clearSoundsStarted();
        LoadTestData(1000);
        game.BallCount = 0;
        game.MusicRateIndex = index;
        game.StartMusic();
        platform::Channel before = game.MusicChannel;
        int waits = 0;
        platform::headless::onWait([&waits](int) {
            // The twentieth wait is about a third of a second in, so the click comes while the
            // tune is still in its fade.
            if (++waits == 20) platform::headless::pressMouse(platform::MOUSE_LEFT);
        });
        game.ShowClosingScreen();
        platform::headless::onWait(nullptr);
        platform::Channel replay = game.MusicChannel;
        // Must hold before the loop below, which runs for as long as the replay's channel is the
        // current one.
        ASSERT_NE(replay, before);
        ASSERT_EQ(MusicStarts().size(), 2u);
        EXPECT_FALSE(MusicStarts()[1].cued) << "the replay is played, not cued";
        // The replay sounds at the default rate whatever the stored index is; only the next
        // repetition takes up the cycle again.
        EXPECT_EQ(platform::headless::channelRate(replay), 1.0f);
        EXPECT_EQ(platform::headless::channelVolume(replay), 1.0f);
        EXPECT_FALSE(platform::headless::channelPaused(replay));
        while (game.MusicChannel == replay) {
            game.FramePass();
            ASSERT_LT(platform::millisecs(), 600000);
        }
        ASSERT_EQ(MusicStarts().size(), 3u);
        EXPECT_TRUE(MusicStarts()[2].cued);
        EXPECT_EQ(platform::headless::channelRate(game.MusicChannel), CycleRate(index + 1));
        // Both channels may still be playing. They are stopped so that nothing sounds on into the
        // next rate index.
        platform::stopChannel(before);
        platform::stopChannel(game.MusicChannel);
    }
}

TEST_F(MusicTest, WithoutMusicNothingIsCuedOrPlayed) {
    LoadTestData();
    // Cleared after loading, so the other sounds are there and the silence checked below comes
    // from the missing tune alone.
    game.Music = nullptr;
    game.BallCount = 0;
    game.StartMusic();
    for (int i = 0; i < 600; ++i) game.FramePass(); // ten seconds, longer than the tune would last
    int waits = 0;
    platform::headless::onWait([&waits](int) {
        // Wait 200 lies beyond the 1500 ms of fading, the point where a playing tune would give
        // way to the last-level sound.
        if (++waits == 200) platform::headless::pressMouse(platform::MOUSE_LEFT);
    });
    game.ShowClosingScreen();
    platform::headless::onWait(nullptr);
    for (int i = 0; i < 60; ++i) game.FramePass();
    EXPECT_TRUE(platform::headless::soundsStarted().empty()) << "no music, and no last-level sound either";
    EXPECT_EQ(game.MusicChannel, nullptr);
    EXPECT_EQ(game.MusicRateIndex, 0);
}

TEST_F(MusicTest, TuneEndingDuringALevelChangeRepeatsAtTheNextPass) {
    LoadTestData(300);
    game.FirstLevel = 0;
    game.BallCount = 4;
    // Puts the four balls apart, at -6, -2, 2 and 6.
    for (int i = 0; i < 4; ++i) PutBall(i, -6.0f + 4 * i, 0, 0);
    game.StartMusic();
    platform::Channel first = game.MusicChannel;
    game.StartLevel(6);
    EXPECT_EQ(game.MusicChannel, first) << "nothing repeats the tune during the change";
    // The 300 ms tune runs out while StartLevel is still busy. This also proves that the change
    // lasted long enough for the test to mean anything.
    EXPECT_FALSE(platform::channelPlaying(first));
    EXPECT_EQ(game.MusicRateIndex, 0);
    // A single pass is enough to find the ended channel, start the next play and move the index
    // from 0 to 1.
    game.FramePass();
    EXPECT_NE(game.MusicChannel, first);
    EXPECT_TRUE(platform::channelPlaying(game.MusicChannel));
    EXPECT_EQ(game.MusicRateIndex, 1);
    platform::stopChannel(game.MusicChannel);
}

// One run of the closing screen: the tune's length, the moment of the click, and what must be left
// afterwards.
struct ClosingMusicCase {
    const char* name;
    int musicMs;
    int clickAtWait; // 0: pending before the first frame
    bool lastLevelSound;
    // True when the click comes during the fade: the screen then leaves the old channel running
    // beside the new play. It is false once the tune was stopped or had ended.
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
        // A value other than 0, so that a closing screen which reset the index would be noticed
        // below.
        game.MusicRateIndex = 2;
        game.StartMusic();
        platform::Channel old = game.MusicChannel;
        int waits = 0;
        // Pressed before the screen opens. The hook cannot do this, as its count starts at 1 and
        // never equals 0.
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

// The lengths just around 1500 ms decide whether the tune is still there to be stopped when the
// fade is over.
struct FadeCase {
    const char* name;
    int musicMs;
    int clickAtWait;
};

// The music over the closing screen, pass by pass: while it plays, each pass
// of the first 1500 ms sets its volume to 1 - e / 1500; the first pass after
// stops it and plays the last-level sound, once. A tune that ends by itself
// keeps the volume it had and brings no last-level sound.
TEST_F(MusicTest, ClosingScreenFadeFollowsTheClock) {
    const FadeCase cases[] = {
        {"into the second phase", 30000, 200},
        {"click in the first phase", 30000, 40},
        {"tune ends in the first phase", 1000, 200},
        {"tune ends on the phase boundary", 1500, 200},
        {"tune a millisecond longer", 1501, 200},
    };
    for (const FadeCase& c : cases) {
        SCOPED_TRACE(c.name);
        platform::headless::clearSoundsStarted();
        LoadTestData(c.musicMs);
        // The tune's real length: whole samples of the test tone at 22050 Hz.
        const double lengthMs = static_cast<double>(22050L * c.musicMs / 1000) * 1000.0 / 22050.0;
        game.StartMusic();
        const platform::Channel old = game.MusicChannel;
        const int start = platform::millisecs();
        // Counts by sound object over the whole log, so a second start in a later pass would show
        // as 2.
        auto lastLevelPlays = [&] {
            int n = 0;
            for (const auto& s : platform::headless::soundsStarted())
                if (s.sound == game.LastLevelSound.get()) ++n;
            return n;
        };

        // The clock as the previous hook left it, which is the time the pass now ending has worked
        // with. For the first pass that is the start itself, e = 0.
        int passClock = start;
        float volume = 1.0f;
        bool stopped = false, faded = false;
        int passes = 0;
        // Counted here: the hook's own count runs on from the cases before.
        platform::headless::onWait([&](int) {
            const int waits = ++passes;
            const int e = passClock - start;
            // A model of the fade, kept apart from the game. Once the tune is stopped or over, the
            // volume stays at its last value. At e = 300 it is 1 - 300 / 1500 = 0.8.
            if (!stopped && e < lengthMs) {
                if (e < 1500) {
                    volume = static_cast<float>(1.0 - e / 1500.0);
                    faded = true;
                } else {
                    stopped = true;
                }
            }
            EXPECT_NEAR(platform::headless::channelVolume(old), volume, 1e-6) << "pass at e = " << e;
            EXPECT_EQ(lastLevelPlays(), stopped ? 1 : 0) << "pass at e = " << e;
            if (stopped) {
                EXPECT_FALSE(platform::channelPlaying(old)) << "pass at e = " << e;
            }
            // Taken after the checks, because it belongs to the next pass.
            passClock = platform::millisecs();
            if (waits == c.clickAtWait) platform::headless::pressMouse(platform::MOUSE_LEFT);
        });
        game.ShowClosingScreen();
        platform::headless::onWait(nullptr);
        // The screen must end on the click without waiting again, otherwise the hook would have
        // counted one more pass.
        ASSERT_EQ(passes, c.clickAtWait);
        EXPECT_TRUE(faded);
        EXPECT_LT(volume, 1.0f);

        // With 60 passes a second, pass 91 is the first at e = 1500, hence more than 90 waits. The
        // 1500 ms tune is over at that moment, while the one of 1501 ms has 33097 samples, or
        // 1500.998 ms, and is just caught by the stop.
        const bool reachesSecondPhase = lengthMs > 1500 && c.clickAtWait > 90;
        EXPECT_EQ(stopped, reachesSecondPhase);
        EXPECT_EQ(lastLevelPlays(), reachesSecondPhase ? 1 : 0);
        if (reachesSecondPhase) {
            for (const auto& s : platform::headless::soundsStarted())
                if (s.sound == game.LastLevelSound.get()) {
                    EXPECT_FALSE(s.cued);
                    EXPECT_EQ(platform::headless::channelRate(s.channel), 1.0f);
                    EXPECT_EQ(platform::headless::channelVolume(s.channel), 1.0f);
                }
        }
        // The old channel keeps the volume the fade gave it last, beside the new play at full volume.
        EXPECT_NEAR(platform::headless::channelVolume(old), volume, 1e-6);
        // After a click at wait 40 only about 670 of the 30000 ms have passed, so the old tune
        // must still be heard.
        EXPECT_EQ(platform::channelPlaying(old), !stopped && platform::millisecs() - start < lengthMs);
        const auto starts = MusicStarts();
        ASSERT_EQ(starts.size(), 2u);
        EXPECT_EQ(starts[1].channel, game.MusicChannel);
        EXPECT_FALSE(starts[1].cued);
        EXPECT_EQ(platform::headless::channelVolume(game.MusicChannel), 1.0f);
        EXPECT_EQ(platform::headless::channelRate(game.MusicChannel), 1.0f);
        EXPECT_TRUE(platform::channelPlaying(game.MusicChannel));
        platform::stopChannel(old);
        platform::stopChannel(game.MusicChannel);
    }
}

} // namespace
} // namespace letterball::testing
