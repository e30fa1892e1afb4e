// What the sound loader and the audio drivers share. Not for games.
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

namespace audio {

// One playing (or cued, or paused) instance of a sound. Drivers extend it.
struct Voice {
    Sound sound;
    float rate = 1;
    float volume = 1;
    bool paused = false;
    bool stopped = false;
    virtual ~Voice() = default;
    // The driver's own handle (an OpenAL source), 0 when there is none.
    virtual unsigned nativeId() const { return 0; }
};

class Driver {
public:
    virtual ~Driver() = default;
    virtual const char* name() const = 0;
    // A new voice, paused when cued.
    virtual std::shared_ptr<Voice> start(const Sound& sound, bool paused) = 0;
    virtual void setPaused(Voice& v, bool paused) = 0;
    virtual void setRate(Voice& v, float rate) = 0;
    virtual void setVolume(Voice& v, float volume) = 0;
    virtual void stop(Voice& v) = 0;
    virtual bool playing(Voice& v) = 0;
    // Voices the driver keeps alive because they still play.
    virtual int activeVoices() = 0;
};

// Bookkeeping a backend may keep on the side (the headless record of sounds
// started): told of each new channel, and asked whether a voice's channel is
// held by nobody but that bookkeeping. Null where a backend keeps none.
extern void (*channelStarted)(const Channel& channel, bool cued);
extern bool (*heldOnlyByRecord)(const Voice& v);

// The driver of this backend, chosen on first use.
Driver& driver();
// The silent driver: keeps each voice's timing on the millisecond clock.
std::unique_ptr<Driver> makeSilentDriver();

} // namespace audio

struct ChannelData {
    std::shared_ptr<audio::Voice> voice;
};

} // namespace platform
