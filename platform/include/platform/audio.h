// Sounds and channels. Without an audio device a silent driver keeps each
// channel's timing (length divided by rate, paused time not counted).
#pragma once
#include <memory>
#include <string>

namespace platform {

enum SoundFlags { SOUND_LOOP = 1 };

struct SoundData;
using Sound = std::shared_ptr<SoundData>;
struct ChannelData;
using Channel = std::shared_ptr<ChannelData>;

// An Ogg Vorbis file, decoded. Null and one line on stderr when it cannot be loaded.
Sound loadSound(const std::string& path, int flags = 0);
// Length in milliseconds at rate 1; 0 for a null sound.
int soundLength(const Sound& sound);

// Plays on a new channel at rate 1 and volume 1. Null for a null sound.
// A channel still playing when its last handle goes plays on to its end.
Channel playSound(const Sound& sound);
// A new channel, paused, ready to be set up and resumed.
Channel cueSound(const Sound& sound);

void setChannelPaused(const Channel& channel, bool paused);
void setChannelRate(const Channel& channel, float rate); // pitch: 19/18 is faster and higher
void setChannelVolume(const Channel& channel, float volume); // 1 = full
void stopChannel(const Channel& channel);
bool channelPlaying(const Channel& channel);

} // namespace platform
