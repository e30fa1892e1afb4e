// Sounds and channels on the headless backend: the silent driver on the manual clock.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>

#include "audio_driver.h"
#include "writers.h"
#include "platform/audio.h"
#include "platform/headless.h"
#include "platform/timer.h"

using namespace platform;

namespace {

// Plays a generated one-second clip on the silent driver, where time moves when a test advances
// the headless clock, so lengths can be checked to the exact millisecond. The fixture resets the
// backend, sets the clock, then writes and loads the clip. A typical test starts or cues a
// channel, moves the clock and lets playsFor count what is left. The last tests also read the
// headless record of started sounds and the channel state kept there.
class SilentAudio : public ::testing::Test {
protected:
    void SetUp() override {
        // Reset comes first; it also empties the record of started sounds, so what an earlier test
        // played does not show up in this one.
        headless::reset();
        headless::setClock(1000);
        clip_ = ::testing::TempDir() + "/audio_silent_" + std::to_string(getpid()) + ".ogg";
        ASSERT_TRUE(writers::writeTone(clip_, 22050)); // one second
        sound_ = loadSound(clip_);
        ASSERT_NE(sound_, nullptr);
    }
    void TearDown() override { std::filesystem::remove(clip_); }

    // Milliseconds until the channel stops playing, stepping the clock 1 ms at a time.
    static int playsFor(const Channel& ch, int limit = 5000) {
        int ms = 0;
        // Playing is checked before each step, so a channel that has already ended gives 0. The
        // limit keeps a channel that does not end from hanging the test; the result is then the
        // limit itself.
        while (channelPlaying(ch) && ms < limit) {
            headless::advanceClock(1);
            ++ms;
        }
        return ms;
    }

    std::string clip_;
    Sound sound_;
};

TEST_F(SilentAudio, TheHeadlessBackendUsesTheSilentDriver) {
    EXPECT_STREQ(audio::driver().name(), "silent");
    // The length is in milliseconds, the same unit as the clock steps.
    EXPECT_EQ(soundLength(sound_), 1000) << "22050 frames at 22050 Hz";
    EXPECT_EQ(sound_->channels, 1);
}

TEST_F(SilentAudio, PlaysForItsLengthDividedByTheRate) {
    struct Case {
        const char* name;
        float rate;
        int ms; // 1000 / rate, rounded up to the clock's millisecond
    } cases[] = {{"rate 1", 1.0f, 1000}, {"19/18", 19.0f / 18.0f, 948}, {"17/18", 17.0f / 18.0f, 1059},
                 {"double", 2.0f, 500}};
    // 1000 / (19/18) is 947.4 and gives 948; 1000 / (17/18) is 1058.8 and gives 1059. The channel
    // still counts as playing in the millisecond in which it ends.
    for (const auto& c : cases) {
        // Start from a cued channel, so the rate is in place before any playing time counts.
        Channel ch = cueSound(sound_);
        setChannelRate(ch, c.rate);
        setChannelPaused(ch, false);
        EXPECT_EQ(playsFor(ch), c.ms) << c.name;
        // The rate can still be read after the channel has ended.
        EXPECT_FLOAT_EQ(ch->rate, c.rate) << c.name;
    }
}

TEST_F(SilentAudio, PlayStartsAtRateAndVolumeOne) {
    Channel ch = playSound(sound_);
    ASSERT_NE(ch, nullptr);
    EXPECT_TRUE(channelPlaying(ch));
    EXPECT_FLOAT_EQ(ch->rate, 1.0f);
    EXPECT_FLOAT_EQ(ch->volume, 1.0f);
    // Changed before any time has passed, so the full 1000 ms below run at the lower volume.
    setChannelVolume(ch, 0.25f);
    EXPECT_FLOAT_EQ(ch->volume, 0.25f);
    EXPECT_EQ(playsFor(ch), 1000) << "the volume does not change the timing";
}

TEST_F(SilentAudio, PausedTimeDoesNotCount) {
    Channel ch = playSound(sound_);
    headless::advanceClock(300);
    setChannelPaused(ch, true);
    EXPECT_FALSE(channelPlaying(ch));
    // Ten times the clip's length, so paused time wrongly counted would end the channel. 300 ms
    // were played before the pause, which leaves 700.
    headless::advanceClock(10000);
    EXPECT_FALSE(channelPlaying(ch));
    setChannelPaused(ch, false);
    EXPECT_EQ(playsFor(ch), 700);
}

TEST_F(SilentAudio, ACuedChannelWaitsUntilResumed) {
    Channel ch = cueSound(sound_);
    EXPECT_FALSE(channelPlaying(ch));
    // Longer than the clip, yet the whole 1000 ms must still be there after the resume.
    headless::advanceClock(5000);
    setChannelPaused(ch, false);
    EXPECT_EQ(playsFor(ch), 1000);
}

TEST_F(SilentAudio, RateChangeMidwayCountsFromThen) {
    Channel ch = playSound(sound_);
    headless::advanceClock(500);
    // 500 ms of the clip are used up at rate 1, and the other 500 take 250 ms at rate 2. Applying
    // the new rate to the time already played would use up the whole clip and give 0.
    setChannelRate(ch, 2.0f);
    EXPECT_EQ(playsFor(ch), 250);
}

TEST_F(SilentAudio, StopEndsForGood) {
    Channel ch = playSound(sound_);
    headless::advanceClock(100);
    stopChannel(ch);
    EXPECT_FALSE(channelPlaying(ch));
    // Resuming is what starts a cued channel, so it is tried here to show that it does not revive
    // a stopped one.
    setChannelPaused(ch, false);
    EXPECT_FALSE(channelPlaying(ch));
}

TEST_F(SilentAudio, ChannelsOfOneSoundRunIndependently) {
    Channel a = playSound(sound_);
    // The first channel is 400 ms ahead. After 600 ms more it has reached its 1000 ms and ended,
    // while the second has played 600 and has 400 left.
    headless::advanceClock(400);
    Channel b = playSound(sound_);
    EXPECT_TRUE(channelPlaying(a));
    EXPECT_TRUE(channelPlaying(b));
    headless::advanceClock(600);
    EXPECT_FALSE(channelPlaying(a));
    EXPECT_TRUE(channelPlaying(b));
    EXPECT_EQ(playsFor(b), 400);
}

TEST_F(SilentAudio, ADroppedChannelPlaysOnToItsEnd) {
    // The checks below are relative to this count, so voices left over from before do not upset
    // them.
    const int before = audio::driver().activeVoices();
    playSound(sound_); // handle dropped at once
    EXPECT_EQ(audio::driver().activeVoices(), before + 1);
    // 999 ms and then 1 ms pin the end to the exact millisecond: the voice is still counted just
    // before it and gone right at it.
    headless::advanceClock(999);
    EXPECT_EQ(audio::driver().activeVoices(), before + 1);
    headless::advanceClock(1);
    EXPECT_EQ(audio::driver().activeVoices(), before);
    cueSound(sound_); // a cued channel nobody holds can never start
    EXPECT_EQ(audio::driver().activeVoices(), before);
}

TEST_F(SilentAudio, LoopingSoundPlaysUntilStopped) {
    // The same file loaded a second time, now with the loop flag; sound_ itself stays a sound that
    // ends.
    Sound loop = loadSound(clip_, SOUND_LOOP);
    Channel ch = playSound(loop);
    // Sixty times the clip's length.
    headless::advanceClock(60000);
    EXPECT_TRUE(channelPlaying(ch));
    stopChannel(ch);
    EXPECT_FALSE(channelPlaying(ch));
}

TEST_F(SilentAudio, TimingSurvivesTheClockWrapping) {
    // The millisecond clock is an int. It passes INT_MAX about 200 ms into the clip and goes on
    // from the negative end, so elapsed time has to come from a wrapping difference; comparing
    // plain start and end times would go wrong here.
    headless::setClock(INT_MAX - 200);
    Channel ch = playSound(sound_);
    EXPECT_EQ(playsFor(ch), 1000);
}

TEST_F(SilentAudio, BadFilesGiveNoSoundAndOneLine) {
    const std::string base = ::testing::TempDir() + "/audio_bad_" + std::to_string(getpid());
    std::string truncated;
    {
        // Read the good clip's bytes, so the cut case below is a real Ogg file that stops after 60
        // bytes.
        std::ifstream in(clip_, std::ios::binary);
        truncated.assign(std::istreambuf_iterator<char>(in), {});
    }
    struct Case {
        const char* name;
        std::string path;
        std::string bytes; // written to the path unless empty and missing
        bool write;
    } cases[] = {
        {"missing", base + "_missing.ogg", "", false},
        {"empty", base + "_empty.ogg", "", true},
        {"not ogg", base + "_text.ogg", "this is not a sound at all, just some text", true},
        {"header only", base + "_cut.ogg", truncated.substr(0, 60), true},
    };
    for (const auto& c : cases) {
        // The empty case creates a file with no bytes in it, while the missing case creates
        // nothing. The temporary stream closes at the end of the statement, so the bytes are on
        // disk before the load.
        if (c.write) std::ofstream(c.path, std::ios::binary) << c.bytes;
        ::testing::internal::CaptureStderr();
        Sound s = loadSound(c.path);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(s, nullptr) << c.name;
        // One newline means one message; the next check wants the path in it, so a user can tell
        // which file was meant.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.name << ": " << err;
        EXPECT_NE(err.find(c.path), std::string::npos) << c.name << ": " << err;
        // Removing a file that is not there just returns false, so the missing case needs no
        // exception.
        std::filesystem::remove(c.path);
    }
    // None plays nothing and every operation on it is harmless.
    EXPECT_EQ(playSound(nullptr), nullptr);
    EXPECT_EQ(cueSound(nullptr), nullptr);
    EXPECT_EQ(soundLength(nullptr), 0);
    // A default Channel is null. The four calls on it have no result to check; getting past them
    // is the test.
    Channel none;
    setChannelPaused(none, false);
    setChannelRate(none, 2);
    setChannelVolume(none, 0.5f);
    stopChannel(none);
    EXPECT_FALSE(channelPlaying(none));
}

TEST_F(SilentAudio, AFileCutAtAPageBoundaryPlaysWhatItHasAndSaysSo) {
    // Long enough to fill several pages.
    const std::string whole = ::testing::TempDir() + "/audio_long_" + std::to_string(getpid()) + ".ogg";
    ASSERT_TRUE(writers::writeTone(whole, 22050 * 8));
    std::string bytes;
    {
        std::ifstream in(whole, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Ogg pages open with the bytes OggS, so the last match is taken as the start of the last
    // page.
    const std::size_t lastPage = bytes.rfind("OggS");
    ASSERT_NE(lastPage, std::string::npos);
    // A match at 0 would mean a single page, and cutting there would leave an empty file instead
    // of a shortened sound.
    ASSERT_GT(lastPage, 0u);
    const std::string cut = ::testing::TempDir() + "/audio_pagecut_" + std::to_string(getpid()) + ".ogg";
    // What remains are complete pages that decode normally, but the page that marks the end of the
    // stream is gone. This is unlike the 60-byte case above, which does not load at all.
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, lastPage);
    struct Case {
        const char* name;
        std::string path;
        bool warned;
    } cases[] = {{"whole", whole, false}, {"cut before its last page", cut, true}};
    for (const auto& c : cases) {
        ::testing::internal::CaptureStderr();
        Sound s = loadSound(c.path);
        const std::string err = ::testing::internal::GetCapturedStderr();
        ASSERT_NE(s, nullptr) << c.name;
        // A shortened file still gives a sound and one warning, while the whole file must load
        // without a word.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), c.warned ? 1 : 0) << c.name << ": " << err;
        if (c.warned) {
            EXPECT_NE(err.find(c.path), std::string::npos) << err;
        }
    }
    // The missing page costs some sound, so the cut clip must report a shorter length than the
    // whole one.
    EXPECT_LT(soundLength(loadSound(cut)), soundLength(loadSound(whole)));
    std::filesystem::remove(cut);
    std::filesystem::remove(whole);
}

} // namespace

TEST_F(SilentAudio, RecordsEverySoundStartedWithItsChannel) {
    // Loaded from the same file but a separate object, so the record has to tell sounds apart by
    // pointer and not by path.
    Sound other = loadSound(clip_);
    ASSERT_NE(other, nullptr);
    Channel a = playSound(sound_);
    Channel b = cueSound(other);
    // Null calls are placed between the real ones, so a wrongly recorded entry would change the
    // size and shift the later entries.
    EXPECT_EQ(playSound(nullptr), nullptr);
    EXPECT_EQ(cueSound(nullptr), nullptr);
    Channel c = playSound(other);
    const auto& record = headless::soundsStarted();
    ASSERT_EQ(record.size(), 3u) << "a null sound starts nothing";
    const struct {
        const SoundData* sound;
        // Points at the handles above instead of copying them, so the table does not become
        // another holder of the channels.
        const Channel* channel;
        bool cued;
    } expected[] = {{sound_.get(), &a, false}, {other.get(), &b, true}, {other.get(), &c, false}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(record[i].sound, expected[i].sound) << i;
        EXPECT_EQ(record[i].channel, *expected[i].channel) << i;
        EXPECT_EQ(record[i].cued, expected[i].cued) << i;
    }
    headless::clearSoundsStarted();
    EXPECT_TRUE(headless::soundsStarted().empty());
    // Recording goes on after a clear, starting again from an empty list. The reset below empties
    // it too.
    playSound(sound_);
    EXPECT_EQ(headless::soundsStarted().size(), 1u);
    headless::reset();
    EXPECT_TRUE(headless::soundsStarted().empty());
}

TEST_F(SilentAudio, ChannelStateReadsBackAsSet) {
    // Each row changes at most one thing but lists all three values as they should stand after it,
    // so a setter that disturbs another value is noticed. The rate set while paused must still
    // hold after the resume.
    struct Step {
        const char* name;
        // A plain function pointer is enough, because the lambdas in the table capture nothing.
        void (*apply)(const Channel&);
        float rate, volume;
        bool paused;
    } steps[] = {
        {"played", [](const Channel&) {}, 1.0f, 1.0f, false},
        {"faster", [](const Channel& ch) { setChannelRate(ch, 19.0f / 18.0f); }, 19.0f / 18.0f, 1.0f, false},
        {"quieter", [](const Channel& ch) { setChannelVolume(ch, 0.3f); }, 19.0f / 18.0f, 0.3f, false},
        {"paused", [](const Channel& ch) { setChannelPaused(ch, true); }, 19.0f / 18.0f, 0.3f, true},
        {"slower", [](const Channel& ch) { setChannelRate(ch, 17.0f / 18.0f); }, 17.0f / 18.0f, 0.3f, true},
        {"resumed", [](const Channel& ch) { setChannelPaused(ch, false); }, 17.0f / 18.0f, 0.3f, false},
        {"silent", [](const Channel& ch) { setChannelVolume(ch, 0.0f); }, 17.0f / 18.0f, 0.0f, false},
    };
    // One channel goes through all the rows, so the expected values build on the rows before.
    Channel ch = playSound(sound_);
    for (const Step& s : steps) {
        s.apply(ch);
        EXPECT_FLOAT_EQ(headless::channelRate(ch), s.rate) << s.name;
        EXPECT_FLOAT_EQ(headless::channelVolume(ch), s.volume) << s.name;
        EXPECT_EQ(headless::channelPaused(ch), s.paused) << s.name;
        // Seven rows advance the clock by 350 ms in all, so the one-second clip is still running
        // at the last check.
        headless::advanceClock(50);
    }
    Channel cued = cueSound(sound_);
    EXPECT_TRUE(headless::channelPaused(cued));
    EXPECT_FLOAT_EQ(headless::channelRate(cued), 1.0f);
    EXPECT_FLOAT_EQ(headless::channelVolume(cued), 1.0f);
    // A null channel reads as rate 0, volume 0 and not paused.
    EXPECT_FLOAT_EQ(headless::channelRate(nullptr), 0.0f);
    EXPECT_FLOAT_EQ(headless::channelVolume(nullptr), 0.0f);
    EXPECT_FALSE(headless::channelPaused(nullptr));
}

TEST_F(SilentAudio, TheRecordOutlivesTheGamesHandlesButHoldsNothingBack) {
    const int before = audio::driver().activeVoices();
    {
        Channel ch = playSound(sound_);
        // Set through a handle that ends with this block; the values must then be found through
        // the recorded channel.
        setChannelVolume(ch, 0.5f);
        setChannelRate(ch, 2.0f);
    }
    // Still readable from the record, and still playing on to its end.
    const Channel& recorded = headless::soundsStarted().back().channel;
    EXPECT_FLOAT_EQ(headless::channelVolume(recorded), 0.5f);
    EXPECT_FLOAT_EQ(headless::channelRate(recorded), 2.0f);
    EXPECT_EQ(audio::driver().activeVoices(), before + 1);
    // At rate 2 the one-second clip lasts 500 ms.
    headless::advanceClock(500);
    EXPECT_FALSE(channelPlaying(recorded));
    EXPECT_EQ(audio::driver().activeVoices(), before);
    // A cued channel that only the record knows can never start, so the driver lets it go.
    { Channel cued = cueSound(sound_); EXPECT_EQ(audio::driver().activeVoices(), before + 1); }
    EXPECT_EQ(audio::driver().activeVoices(), before);
    // One the game still holds stays.
    Channel held = cueSound(sound_);
    // Same cue as before, but the handle is still in scope, so the voice stays and can be started
    // by the resume below.
    EXPECT_EQ(audio::driver().activeVoices(), before + 1);
    setChannelPaused(held, false);
    EXPECT_TRUE(channelPlaying(held));
}
