// Sound through OpenAL Soft: one buffer per sound, one source per channel; the
// rate is the source's pitch. Without a device the silent driver takes over.
#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "../audio_driver.h"
#include "../internal.h"

namespace platform::audio {
namespace {

// Plays decoded sounds by giving each started channel its own OpenAL source, while channels of the
// same sound share one buffer kept in the sound's driverData. The device and context are opened on
// the first call of driver(), and shutdown is registered for exit. start hands out a shared voice
// and keeps a second reference in active_; prune, run at each start and each count of voices, uses
// OpenAL's state and that reference count to decide which sources to delete. The control calls
// cast ChannelData back to the voice type, so they need channels made by this driver.
struct AlVoice : ChannelData {
    ALuint source = 0;
    bool started = false; // a cued voice has not been started yet
    unsigned nativeId() const override { return source; }
};

// Owned through the sound's driverData. A voice holds its sound, so the buffer is not deleted
// while a listed voice's source still uses it.
struct AlBuffer {
    ALuint id = 0;
    ~AlBuffer() {
        if (id != 0 && alcGetCurrentContext() != nullptr) alDeleteBuffers(1, &id);
    }
};

class OpenAlDriver : public Driver {
public:
    OpenAlDriver(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {}
    const char* name() const override { return "openal"; }

    Channel start(const Sound& sound, bool paused) override {
        // Ended sources go back first, as OpenAL has only a limited number to give.
        prune();
        ALuint buffer = bufferOf(*sound);
        if (buffer == 0) return nullptr;
        auto v = std::make_shared<AlVoice>();
        v->sound = sound;
        // Reading the error also clears it, so an older one is not blamed on alGenSources.
        alGetError();
        alGenSources(1, &v->source);
        if (alGetError() != AL_NO_ERROR) {
            detail::reportFile(sound->path, "not played (no free sound channel)");
            return nullptr;
        }
        alSourcei(v->source, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcei(v->source, AL_LOOPING, (sound->flags & SOUND_LOOP) ? AL_TRUE : AL_FALSE);
        alSourcei(v->source, AL_SOURCE_RELATIVE, AL_TRUE); // not placed in space
        alSource3f(v->source, AL_POSITION, 0, 0, 0);
        alSourcef(v->source, AL_PITCH, 1);
        alSourcef(v->source, AL_GAIN, 1);
        v->paused = paused;
        if (!paused) {
            alSourcePlay(v->source);
            v->started = true;
        }
        active_.push_back(v);
        return v;
    }
    void setPaused(ChannelData& base, bool paused) override {
        auto& v = static_cast<AlVoice&>(base);
        if (v.stopped || v.paused == paused) return;
        v.paused = paused;
        if (paused) {
            // A source that has already run out is not paused; it stays AL_STOPPED, so unpausing
            // does not replay it from the beginning.
            if (state(v) == AL_PLAYING) alSourcePause(v.source);
        } else if (!v.started || state(v) == AL_PAUSED) {
            alSourcePlay(v.source);
            v.started = true;
        }
    }
    void setRate(ChannelData& base, float rate) override {
        auto& v = static_cast<AlVoice&>(base);
        // OpenAL refuses a negative pitch; rates of 0 and -2 both become 0.001.
        v.rate = std::max(rate, 0.001f);
        alSourcef(v.source, AL_PITCH, v.rate);
    }
    void setVolume(ChannelData& base, float volume) override {
        auto& v = static_cast<AlVoice&>(base);
        v.volume = std::max(volume, 0.0f);
        alSourcef(v.source, AL_GAIN, v.volume);
    }
    void stop(ChannelData& base) override {
        auto& v = static_cast<AlVoice&>(base);
        // Stopping is final, since setPaused ignores the voice from here on. The source itself is
        // deleted by the next prune.
        v.stopped = true;
        alSourceStop(v.source);
    }
    bool playing(ChannelData& base) override {
        auto& v = static_cast<AlVoice&>(base);
        // The flag is tested first because a pruned voice has source 0, which must not be queried.
        return !v.stopped && state(v) == AL_PLAYING;
    }
    int activeVoices() override {
        prune();
        return static_cast<int>(active_.size());
    }

    // At exit: sources back, then the context and the device, so OpenAL Soft
    // finds nothing left open. Buffers freed later see no context and skip it.
    void shutdown() {
        for (auto& v : active_) {
            alSourceStop(v->source);
            alDeleteSources(1, &v->source);
            v->source = 0;
            v->stopped = true;
        }
        active_.clear();
        // A context must not be current when it is destroyed, and the device closes only after its
        // contexts are gone.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        alcCloseDevice(device_);
    }

private:
    static ALint state(const AlVoice& v) {
        // If the query fails, s is left as it is and the source counts as ended.
        ALint s = AL_STOPPED;
        alGetSourcei(v.source, AL_SOURCE_STATE, &s);
        return s;
    }
    static ALuint bufferOf(SoundData& sound) {
        if (auto* b = static_cast<AlBuffer*>(sound.driverData.get())) return b->id;
        auto b = std::make_shared<AlBuffer>();
        alGetError();
        alGenBuffers(1, &b->id);
        alBufferData(b->id, sound.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, sound.pcm.data(),
                     static_cast<ALsizei>(sound.pcm.size() * sizeof(std::int16_t)), sound.sampleRate);
        // Checks both the generation and the upload. After a failure driverData stays empty, so
        // the next start tries again.
        if (alGetError() != AL_NO_ERROR) {
            detail::reportFile(sound.path, "not played (the sound device refused it)");
            if (b->id != 0) alDeleteBuffers(1, &b->id);
            b->id = 0;
            return 0;
        }
        sound.driverData = b;
        return b->id;
    }
    // Sources that have ended, or that nobody can start again, go back to OpenAL.
    void prune() {
        std::erase_if(active_, [](const std::shared_ptr<AlVoice>& v) {
            const ALint s = state(*v);
            // A count of 1 means that only active_ still holds the voice. Such a voice is left
            // alone while it plays and goes once it has ended.
            const bool orphan = v.use_count() == 1;
            const bool done = v->stopped || (v->started && s == AL_STOPPED);
            if (done || (orphan && (s == AL_INITIAL || s == AL_PAUSED))) {
                alSourceStop(v->source);
                alDeleteSources(1, &v->source);
                v->source = 0;
                v->stopped = true;
                return true;
            }
            return false;
        });
    }

    ALCdevice* device_;
    ALCcontext* context_;
    std::vector<std::shared_ptr<AlVoice>> active_;
};

// The function given to atexit cannot capture anything, so it reaches the driver through this
// pointer.
OpenAlDriver* openAl = nullptr;

Driver* openDriver() {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (device) {
        ALCcontext* context = alcCreateContext(device, nullptr);
        if (context && alcMakeContextCurrent(context)) {
            openAl = new OpenAlDriver(device, context);
            std::atexit([] { openAl->shutdown(); });
            return openAl;
        }
        // Whatever was opened is closed again before falling through to the silent driver.
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
    }
    std::fprintf(stderr, "audio: no sound device could be opened, sounds play silently\n");
    return makeSilentDriver().release();
}

} // namespace

Driver& driver() {
    static Driver* d = openDriver(); // lives as long as the process
    return *d;
}

} // namespace platform::audio
