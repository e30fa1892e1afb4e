// Sounds decoded from Ogg Vorbis files, and the channel operations, which the
// backend's audio driver carries out.
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string_view>
#include <vector>

#include "audio_driver.h"
#include "internal.h"

namespace platform {

namespace {

// Decodes a Vorbis file into 16-bit samples held whole in memory, and passes channel operations on
// to the audio driver. loadSound checks the stream, decodes it to the end and then judges how
// decoding ended: with no samples it reports the file and returns null, with some it returns the
// sound and reports it if it was cut short. The playing and channel functions accept null, so the
// result of a failed load or start can be passed straight on.
const char* vorbisError(int code) {
    switch (code) {
    case OV_ENOTVORBIS: return "not Ogg Vorbis data";
    case OV_EBADHEADER: return "a broken Vorbis header";
    case OV_EVERSION: return "an unsupported Vorbis version";
    case OV_EREAD: return "a read error";
    case OV_EFAULT: return "a decoder fault";
    default: return "corrupt Ogg Vorbis data";
    }
}

// A whole Ogg stream ends on a complete page marked end-of-stream. A file cut
// at a page boundary decodes without an error, so look at its last page.
bool endsOnLastPage(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in.tellg();
    if (size <= 0) return false;
    // An Ogg page has at most 27 header bytes, 255 table bytes and 255 x 255 = 65025 body bytes,
    // so this tail is longer than any page.
    const std::streamoff tail = std::min<std::streamoff>(size, 65536 + 27 + 255);
    std::vector<char> bytes(static_cast<std::size_t>(tail));
    in.seekg(size - tail);
    if (!in.read(bytes.data(), tail)) return false;
    const std::string_view data(bytes.data(), bytes.size());
    const std::size_t at = data.rfind("OggS");
    if (at == std::string_view::npos || data.size() - at < 27) return false;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(data[at + i]); };
    const std::size_t segments = byte(26);
    if (data.size() - at < 27 + segments) return false;
    std::size_t body = 0;
    // The body length is the sum of the segment table. Three segments of 255, 255 and 40 give a
    // body of 550 and a page of 27 + 3 + 550 = 580 bytes.
    for (std::size_t i = 0; i < segments; ++i) body += byte(27 + i);
    const bool complete = data.size() - at >= 27 + segments + body;
    // Byte 5 holds the page's flags, and 0x04 marks the end of the stream.
    return complete && (byte(5) & 0x04) != 0;
}

} // namespace

Sound loadSound(const std::string& path, int flags) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        detail::reportFile(path, std::string("cannot be opened (") + std::strerror(errno) + ")");
        return nullptr;
    }
    OggVorbis_File vf;
    // On success the decoder owns the file and closes it in ov_clear.
    const int rc = ov_open_callbacks(f, &vf, nullptr, 0, OV_CALLBACKS_DEFAULT);
    if (rc != 0) {
        std::fclose(f);
        detail::reportFile(path, std::string("cannot be decoded (") + vorbisError(rc) + ")");
        return nullptr;
    }
    const vorbis_info* info = ov_info(&vf, -1);
    if (!info || info->channels < 1 || info->rate <= 0 || info->rate > 0x7fffffffL) { // the rate must fit an int
        ov_clear(&vf);
        detail::reportFile(path, "cannot be decoded (no audio stream)");
        return nullptr;
    }
    auto sound = std::make_shared<SoundData>();
    sound->path = path;
    sound->flags = flags;
    // Rate and channel count are copied now, because info belongs to the decoder and ends with
    // ov_clear.
    sound->sampleRate = static_cast<int>(info->rate);
    const int srcChannels = info->channels;
    sound->channels = srcChannels >= 2 ? 2 : 1; // beyond stereo only the front pair is kept

    // Sized by the file's own channel count, since ov_read interleaves all of them, even those
    // dropped below.
    std::vector<std::int16_t> buf(4096 * static_cast<std::size_t>(srcChannels));
    int section = 0;
    bool broken = false;
    for (;;) {
        const long got = ov_read(&vf, reinterpret_cast<char*>(buf.data()), static_cast<int>(buf.size() * 2), 0, 2, 1,
                                 &section);
        if (got == 0) break;
        if (got == OV_HOLE) continue; // a gap in the data: skip it
        if (got < 0) {
            broken = true;
            break;
        }
        // ov_read returns bytes, often fewer than asked for: 4096 bytes of 16-bit stereo are 4096
        // / 4 = 1024 frames.
        const long frames = got / (2 * srcChannels);
        // Steps by the source's channels but copies at most two: with six channels, samples 0, 1,
        // 6 and 7 come first.
        for (long i = 0; i < frames; ++i)
            for (int c = 0; c < sound->channels; ++c) sound->pcm.push_back(buf[i * srcChannels + c]);
    }
    ov_clear(&vf);
    const std::size_t frames = sound->pcm.size() / static_cast<std::size_t>(sound->channels);
    // An error after some good samples does not discard them; only an empty result fails the load.
    if (frames == 0) {
        detail::reportFile(path, broken ? "cannot be decoded (corrupt Ogg Vorbis data)" : "cannot be decoded (no samples)");
        return nullptr;
    }
    if (broken)
        detail::reportFile(path, "corrupt Ogg Vorbis data, the sound is cut short");
    else if (!endsOnLastPage(path))
        detail::reportFile(path, "the Ogg Vorbis data ends early, the sound is cut short");
    // Counted in frames, not samples: 66150 frames at 44100 Hz last 1500 ms, in mono and stereo
    // alike.
    sound->lengthMs = static_cast<double>(frames) * 1000.0 / sound->sampleRate;
    return sound;
}

// Rounds to the nearest millisecond, so 1499.6 gives 1500.
int soundLength(const Sound& sound) { return sound ? static_cast<int>(sound->lengthMs + 0.5) : 0; }

Channel playSound(const Sound& sound) { return sound ? audio::driver().start(sound, false) : nullptr; }
Channel cueSound(const Sound& sound) { return sound ? audio::driver().start(sound, true) : nullptr; }

void setChannelPaused(const Channel& channel, bool paused) {
    if (channel) audio::driver().setPaused(*channel, paused);
}
void setChannelRate(const Channel& channel, float rate) {
    if (channel) audio::driver().setRate(*channel, rate);
}
void setChannelVolume(const Channel& channel, float volume) {
    if (channel) audio::driver().setVolume(*channel, volume);
}
void stopChannel(const Channel& channel) {
    if (channel) audio::driver().stop(*channel);
}
// A paused or cued channel counts as not playing, with either driver.
bool channelPlaying(const Channel& channel) { return channel && audio::driver().playing(*channel); }

} // namespace platform
