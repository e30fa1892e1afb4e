// The audio seam: what the sound loader and the audio drivers share. Not for games.
// Each backend defines driver(): the real one OpenAL Soft, or the silent driver
// when no device opens; the headless one the silent driver behind its sound record.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace platform {

struct SoundData {
    std::string path;
    int flags = 0;
    int sampleRate = 0;
    int channels = 0;              // 1 or 2
    std::vector<std::int16_t> pcm; // interleaved
    double lengthMs = 0;           // at rate 1
    std::shared_ptr<void> driverData; // the driver's copy (an OpenAL buffer)
};

// One playing (or cued, or paused) instance of a sound. Drivers extend it.
struct ChannelData {
    Sound sound;
    float rate = 1;
    float volume = 1;
    bool paused = false;
    bool stopped = false;
    virtual ~ChannelData() = default;
    // The driver's own handle (an OpenAL source), 0 when there is none.
    virtual unsigned nativeId() const { return 0; }
};

namespace audio {

// A driver keeps every channel it started that may still be heard, so a channel
// whose last handle goes plays on to its end.
class Driver {
public:
    virtual ~Driver() = default;
    virtual const char* name() const = 0;
    // A new channel, paused when cued; null when the driver cannot play it.
    virtual Channel start(const Sound& sound, bool paused) = 0;
    virtual void setPaused(ChannelData& c, bool paused) = 0;
    virtual void setRate(ChannelData& c, float rate) = 0;
    virtual void setVolume(ChannelData& c, float volume) = 0;
    virtual void stop(ChannelData& c) = 0;
    virtual bool playing(ChannelData& c) = 0;
    // Channels the driver keeps alive because they still play.
    virtual int activeVoices() = 0;
};

// The driver of this backend, chosen on first use; it lives as long as the process.
Driver& driver();
// The silent driver: keeps each channel's timing on the millisecond clock.
std::unique_ptr<Driver> makeSilentDriver();

} // namespace audio
} // namespace platform
