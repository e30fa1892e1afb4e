// The headless backend's audio: the silent driver on the manual clock, behind a
// driver that records every channel started, so tests can hear what a game played.
#include <vector>

#include "../audio_driver.h"
#include "platform/headless.h"

namespace platform {
namespace {

class RecordingDriver : public audio::Driver {
public:
    const char* name() const override { return silent_->name(); }

    Channel start(const Sound& sound, bool paused) override {
        letGoOfUnreachable();
        Channel c = silent_->start(sound, paused);
        if (c) record_.push_back({sound.get(), c, paused});
        return c;
    }
    void setPaused(ChannelData& c, bool paused) override { silent_->setPaused(c, paused); }
    void setRate(ChannelData& c, float rate) override { silent_->setRate(c, rate); }
    void setVolume(ChannelData& c, float volume) override { silent_->setVolume(c, volume); }
    void stop(ChannelData& c) override { silent_->stop(c); }
    bool playing(ChannelData& c) override { return silent_->playing(c); }
    int activeVoices() override {
        letGoOfUnreachable();
        return silent_->activeVoices();
    }

    std::vector<headless::SoundStart> record_;

private:
    // The record must not keep a channel going that the game has let go of: a
    // paused one held by nobody but the record and the driver can never go on,
    // so it is stopped and the driver forgets it.
    void letGoOfUnreachable() {
        for (const auto& s : record_)
            if (s.channel->paused && !s.channel->stopped && s.channel.use_count() == 2) silent_->stop(*s.channel);
    }

    std::unique_ptr<audio::Driver> silent_ = audio::makeSilentDriver();
};

RecordingDriver& recorder() {
    static RecordingDriver* d = new RecordingDriver; // lives as long as the process
    return *d;
}

} // namespace

audio::Driver& audio::driver() { return recorder(); }

namespace headless {

const std::vector<SoundStart>& soundsStarted() { return recorder().record_; }
void clearSoundsStarted() { recorder().record_.clear(); }
float channelRate(const Channel& channel) { return channel ? channel->rate : 0.0f; }
float channelVolume(const Channel& channel) { return channel ? channel->volume : 0.0f; }
bool channelPaused(const Channel& channel) { return channel && channel->paused; }

} // namespace headless
} // namespace platform
