// The silent driver: nothing is heard, but each channel keeps its timing on the
// millisecond clock (length divided by rate, paused time not counted), so that
// "playing" tests, repetitions and fades behave as with sound.
#include <algorithm>

#include "audio_driver.h"
#include "platform/timer.h"

namespace platform::audio {
namespace {

struct SilentVoice : ChannelData {
    double positionMs = 0; // of the sound, at rate 1
    int lastClock = 0;
};

class SilentDriver : public Driver {
public:
    const char* name() const override { return "silent"; }

    Channel start(const Sound& sound, bool paused) override {
        auto v = std::make_shared<SilentVoice>();
        v->sound = sound;
        v->paused = paused;
        v->lastClock = millisecs();
        prune();
        active_.push_back(v);
        return v;
    }
    void setPaused(ChannelData& v, bool paused) override {
        advance(v);
        v.paused = paused;
    }
    void setRate(ChannelData& v, float rate) override {
        advance(v);
        v.rate = std::max(rate, 0.001f);
    }
    void setVolume(ChannelData& v, float volume) override { v.volume = std::max(volume, 0.0f); }
    void stop(ChannelData& v) override {
        advance(v);
        v.stopped = true;
    }
    bool playing(ChannelData& v) override {
        advance(v);
        return isPlaying(v);
    }
    int activeVoices() override {
        prune();
        return static_cast<int>(active_.size());
    }

private:
    static void advance(ChannelData& base) {
        auto& v = static_cast<SilentVoice&>(base);
        const int now = millisecs();
        const int elapsed = clockDiff(now, v.lastClock);
        v.lastClock = now;
        if (v.stopped || v.paused || elapsed <= 0) return;
        v.positionMs += static_cast<double>(elapsed) * v.rate;
    }
    static bool isPlaying(const ChannelData& base) {
        const auto& v = static_cast<const SilentVoice&>(base);
        if (v.stopped || v.paused) return false;
        if (v.sound->flags & SOUND_LOOP) return true;
        return v.positionMs < v.sound->lengthMs;
    }
    // Forgets voices that have ended; a paused or cued one whose handles are all gone can never go on.
    void prune() {
        std::erase_if(active_, [](const std::shared_ptr<SilentVoice>& v) {
            advance(*v);
            if (v->stopped) return true;
            if (v->paused) return v.use_count() == 1;
            return !isPlaying(*v);
        });
    }

    std::vector<std::shared_ptr<SilentVoice>> active_;
};

} // namespace

std::unique_ptr<Driver> makeSilentDriver() { return std::make_unique<SilentDriver>(); }

} // namespace platform::audio
