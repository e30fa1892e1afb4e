// The real audio path: OpenAL Soft, here on its null output so no sound card is needed.
#include <AL/al.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "audio_driver.h"
#include "writers.h"
#include "platform/audio.h"

using namespace platform;

namespace {

// Must be in place before the first sound call opens the device.
const bool kNullOutput = [] {
    // The last argument replaces a value already in the environment, so the caller's own setting
    // does not matter.
    setenv("ALSOFT_DRIVERS", "null", 1);
    return true;
}();

// Each test writes and loads its own clip. source, state and offset ask OpenAL directly through
// the channel's native id, so what the platform calls report can be held against what the source
// really does.
class OpenAlAudio : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kNullOutput);
        clip_ = ::testing::TempDir() + "/audio_openal_" + std::to_string(getpid()) + ".ogg";
        // 22050 * 3 / 10 = 6615 frames, 0.3 s at 22050 Hz.
        ASSERT_TRUE(writers::writeTone(clip_, 22050 * 3 / 10, 22050, 2)); // 300 ms, stereo
        sound_ = loadSound(clip_);
        ASSERT_NE(sound_, nullptr);
        // Stop here if another driver was chosen, since the tests below query real AL sources.
        ASSERT_STREQ(audio::driver().name(), "openal");
    }
    void TearDown() override { std::filesystem::remove(clip_); }

    static ALuint source(const Channel& ch) { return ch->nativeId(); }
    static ALint state(const Channel& ch) {
        // Zero is not a source state, so a query that fails matches none of the expected ones.
        ALint s = 0;
        alGetSourcei(source(ch), AL_SOURCE_STATE, &s);
        return s;
    }
    static float offset(const Channel& ch) {
        // A real offset is not negative, so -1 shows a failed query.
        float s = -1;
        alGetSourcef(source(ch), AL_SEC_OFFSET, &s);
        return s;
    }
    // Waits (up to a generous bound) for the condition; a functional wait, not a timing check.
    template <class F> static bool eventually(F f) {
        // 300 tries 10 ms apart give about 3 s, ten times the clip. The check after the loop
        // catches a condition that came true during the last sleep.
        for (int i = 0; i < 300; ++i) {
            if (f()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return f();
    }

    std::string clip_;
    Sound sound_;
};

TEST_F(OpenAlAudio, RateAndVolumeReachTheSource) {
    struct Case {
        float rate, volume;
    } cases[] = {{1, 1}, {19.0f / 18.0f, 0.5f}, {17.0f / 18.0f, 0.0f}, {2.0f, 0.25f}};
    for (const auto& c : cases) {
        // Cued rather than played, so the clip cannot run out while its source is being read.
        Channel ch = cueSound(sound_);
        float pitch = 0, gain = 0;
        alGetSourcef(source(ch), AL_PITCH, &pitch);
        alGetSourcef(source(ch), AL_GAIN, &gain);
        EXPECT_FLOAT_EQ(pitch, 1.0f) << "a new channel plays at rate 1";
        EXPECT_FLOAT_EQ(gain, 1.0f) << "and full volume";
        setChannelRate(ch, c.rate);
        setChannelVolume(ch, c.volume);
        alGetSourcef(source(ch), AL_PITCH, &pitch);
        alGetSourcef(source(ch), AL_GAIN, &gain);
        EXPECT_FLOAT_EQ(pitch, c.rate);
        EXPECT_FLOAT_EQ(gain, c.volume);
        stopChannel(ch);
    }
}

TEST_F(OpenAlAudio, PlayCuePauseResumeStop) {
    Channel played = playSound(sound_);
    EXPECT_TRUE(channelPlaying(played));
    EXPECT_EQ(state(played), AL_PLAYING);

    Channel cued = cueSound(sound_);
    EXPECT_FALSE(channelPlaying(cued));
    // The source has not been started yet, hence AL_INITIAL and not AL_PAUSED.
    EXPECT_EQ(state(cued), AL_INITIAL);
    setChannelPaused(cued, false);
    EXPECT_TRUE(channelPlaying(cued));
    EXPECT_TRUE(channelPlaying(played)) << "two channels of one sound at once";

    stopChannel(played);
    EXPECT_FALSE(channelPlaying(played));
    EXPECT_TRUE(eventually([&] { return !channelPlaying(cued); })) << "ends after its length";
}

TEST_F(OpenAlAudio, APausedChannelDoesNotAdvance) {
    Channel ch = playSound(sound_);
    // Let it move off the start first; otherwise an offset of 0 after the pause would prove
    // little.
    ASSERT_TRUE(eventually([&] { return offset(ch) > 0.02f; }));
    setChannelPaused(ch, true);
    EXPECT_FALSE(channelPlaying(ch));
    EXPECT_EQ(state(ch), AL_PAUSED);
    const float at = offset(ch);
    std::this_thread::sleep_for(std::chrono::milliseconds(400)); // longer than the whole clip
    EXPECT_FLOAT_EQ(offset(ch), at);
    setChannelPaused(ch, false);
    EXPECT_TRUE(channelPlaying(ch));
    EXPECT_TRUE(eventually([&] { return !channelPlaying(ch); }));
}

TEST_F(OpenAlAudio, ADroppedChannelPlaysOnToItsEnd) {
    // Compare with a starting count, as channels dropped by an earlier test may still be sounding.
    const int before = audio::driver().activeVoices();
    ALuint src = 0;
    {
        Channel ch = playSound(sound_);
        // Keep the source's number, since the handle it came from is gone when the state is read.
        src = source(ch);
    } // last handle gone
    EXPECT_EQ(audio::driver().activeVoices(), before + 1);
    ALint s = 0;
    alGetSourcei(src, AL_SOURCE_STATE, &s);
    EXPECT_EQ(s, AL_PLAYING);
    EXPECT_TRUE(eventually([&] { return audio::driver().activeVoices() == before; }));
}

} // namespace
