// The real backend without a sound device falls back to the silent driver.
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

// OpenAL Soft with no usable output cannot open a device.
const bool kNoOutput = [] {
    setenv("ALSOFT_DRIVERS", "no-such-output", 1);
    return true;
}();

TEST(AudioWithoutDevice, FallsBackToSilenceWithOneLine) {
    ASSERT_TRUE(kNoOutput);
    const std::string clip = ::testing::TempDir() + "/audio_nodevice_" + std::to_string(getpid()) + ".ogg";
    ASSERT_TRUE(writers::writeTone(clip, 22050 / 5)); // 200 ms
    ::testing::internal::CaptureStderr();
    Sound s = loadSound(clip);
    Channel ch = playSound(s);
    const bool playingAtOnce = channelPlaying(ch);
    Channel second = playSound(s);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_STREQ(audio::driver().name(), "silent");
    EXPECT_LE(std::count(err.begin(), err.end(), '\n'), 1) << err;
    ASSERT_NE(ch, nullptr) << "sounds still load and channels still run";
    EXPECT_TRUE(playingAtOnce);
    // The silent driver runs on the real clock here: the clip ends after its length.
    for (int i = 0; i < 300 && channelPlaying(ch); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(channelPlaying(ch));
    std::filesystem::remove(clip);
}

} // namespace
