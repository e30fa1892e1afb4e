// The Ogg Vorbis loader over mutated sound files, with the silent driver
// playing what it decodes.
#include <cmath>
#include <cstdint>
#include <string>

#include "audio_driver.h"
#include "checksums.h"
#include "fuzz_common.h"
#include "platform/audio.h"
#include "platform/headless.h"

// Writes each input to a sound file, loads it and checks that whatever decodes is consistent and
// playable. A refused input ends the run quietly. A decoded one must pass the format and length
// checks before a channel is started, altered and stopped.
FUZZ_MENDING_MUTATOR(fuzz::mendOggPages)

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::setUp(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Makes the relative path below land in the temporary folder, and goes back to the start
    // folder on every return.
    const fuzz::InFolder here;
    platform::headless::reset();
    const std::string path = "sound.ogg";
    fuzz::writeFile(path, data, size);
    const platform::Sound sound = platform::loadSound(path);
    if (!sound) return 0;

    fuzz::check(sound->channels == 1 || sound->channels == 2, "channel count " + std::to_string(sound->channels));
    fuzz::check(sound->sampleRate > 0, "sample rate " + std::to_string(sound->sampleRate));
    const std::size_t samples = sound->pcm.size();
    // A bad channel count has already aborted above, so the modulo can't divide by zero.
    fuzz::check(samples > 0 && samples % static_cast<std::size_t>(sound->channels) == 0,
                "sample count " + std::to_string(samples) + " for " + std::to_string(sound->channels) + " channels");
    const double frames = static_cast<double>(samples / static_cast<std::size_t>(sound->channels));
    // Two channels with 88200 samples make 44100 frames, which at 22050 Hz must last 2000 ms, give
    // or take about 0.002.
    fuzz::check(std::fabs(sound->lengthMs - frames * 1000.0 / sound->sampleRate) < 1e-6 * (1.0 + sound->lengthMs),
                "length does not match the samples");
    fuzz::check(platform::soundLength(sound) >= 0, "negative length");

    const platform::Channel channel = platform::playSound(sound);
    fuzz::check(channel != nullptr, "a decoded sound does not play");
    platform::setChannelRate(channel, 19.0f / 18.0f);
    platform::setChannelVolume(channel, 0.5f);
    platform::setChannelPaused(channel, true);
    platform::setChannelPaused(channel, false);
    platform::stopChannel(channel);
    fuzz::check(!platform::channelPlaying(channel), "a stopped channel plays on");
    return 0;
}
