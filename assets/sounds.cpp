// The letter-ball game's tune and effects, synthesised from a few simple voices.
#include "sounds.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "canvas.h"
#include "writers.h"

namespace assets {

namespace {

constexpr int kRate = 44100;
constexpr double kTwoPi = 6.283185307179586;

double noteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// A mono buffer; with wrap set, whatever rings past the end comes in again at the start,
// so a loop's last beat flows into its first without a click.
struct Track {
    std::vector<float> s;
    bool wrap = false;
    explicit Track(size_t n, bool w = false) : s(n, 0.0f), wrap(w) {}
    void add(size_t i, float v) {
        if (i < s.size()) s[i] += v;
        else if (wrap) s[i % s.size()] += v;
    }
};

enum class Voice { Lead, Bass, Pluck, Brass, Bell };

// One note: additive harmonics shaped per voice, a short attack and an exponential decay.
void note(Track& t, double start, double dur, int midi, float gain, Voice v) {
    double hz = noteHz(midi);
    const double attack = v == Voice::Brass ? 0.03 : 0.005;
    const double release = v == Voice::Bell ? 0.9 : v == Voice::Pluck ? 0.25 : 0.08;
    const double decay = v == Voice::Lead ? 2.5 : v == Voice::Bass ? 3.0 : v == Voice::Pluck ? 9.0 : v == Voice::Bell ? 4.0 : 1.2;
    size_t i0 = size_t(start * kRate), n = size_t((dur + release) * kRate);
    for (size_t k = 0; k < n; ++k) {
        double tt = double(k) / kRate;
        double env = std::min(1.0, tt / attack) * std::exp(-decay * tt);
        if (tt > dur) env *= std::max(0.0, 1.0 - (tt - dur) / release);
        double ph = kTwoPi * hz * tt, y = 0;
        switch (v) {
            case Voice::Lead:  // soft square: odd harmonics, a little vibrato
                ph += 0.02 * std::sin(kTwoPi * 5.5 * tt) * std::min(1.0, tt * 4);
                y = std::sin(ph) + std::sin(3 * ph) / 5 + std::sin(5 * ph) / 12;
                break;
            case Voice::Bass:
                y = std::sin(ph) + 0.3 * std::sin(2 * ph) + 0.1 * std::sin(3 * ph);
                break;
            case Voice::Pluck:
                y = std::sin(ph) + 0.5 * std::exp(-20 * tt) * std::sin(2 * ph) + 0.25 * std::exp(-30 * tt) * std::sin(3 * ph);
                break;
            case Voice::Brass: {  // brighter as the note swells
                double bright = std::min(1.0, tt / 0.08);
                for (int h = 1; h <= 7; ++h) y += std::sin(h * ph) / h * (h == 1 ? 1.0 : bright);
                y *= 0.6;
                break;
            }
            case Voice::Bell:
                y = std::sin(ph) + 0.4 * std::sin(2.0 * ph) * std::exp(-3 * tt) + 0.2 * std::sin(4.07 * ph) * std::exp(-6 * tt);
                break;
        }
        t.add(i0 + k, float(gain * env * y));
    }
}

void kick(Track& t, double start, float gain) {
    size_t i0 = size_t(start * kRate), n = size_t(0.3 * kRate);
    double ph = 0;
    for (size_t k = 0; k < n; ++k) {
        double tt = double(k) / kRate;
        ph += kTwoPi * (50 + 90 * std::exp(-30 * tt)) / kRate;
        t.add(i0 + k, float(gain * std::exp(-11 * tt) * std::sin(ph)));
    }
}

void snare(Track& t, double start, float gain, Rng& r) {
    size_t i0 = size_t(start * kRate), n = size_t(0.2 * kRate);
    for (size_t k = 0; k < n; ++k) {
        double tt = double(k) / kRate;
        double noise = r.uniform() * 2 - 1;
        double tone = std::sin(kTwoPi * 185 * tt) * std::exp(-25 * tt);
        t.add(i0 + k, float(gain * (0.7 * noise * std::exp(-18 * tt) + 0.5 * tone)));
    }
}

void hat(Track& t, double start, float gain, Rng& r) {
    size_t i0 = size_t(start * kRate), n = size_t(0.05 * kRate);
    float prev = 0;
    for (size_t k = 0; k < n; ++k) {
        double tt = double(k) / kRate;
        float w = r.uniform() * 2 - 1;
        float high = w - prev;  // first difference: only the hiss is left
        prev = w;
        t.add(i0 + k, float(gain * 0.5 * high * std::exp(-70 * tt)));
    }
}

std::vector<float> normalised(std::vector<float> s, float peak) {
    float m = 0;
    for (float v : s) m = std::max(m, std::fabs(v));
    if (m > 0)
        for (float& v : s) v *= peak / m;
    return s;
}

// The tune, bar by bar; the last bar climbs back to the first bar's E.
struct MelodyNote { int len, midi; };
constexpr MelodyNote kMelody[16][8] = {
    {{2, 76}, {1, 79}, {1, 76}, {2, 72}, {1, 74}, {1, 76}},
    {{2, 74}, {2, 71}, {2, 67}, {1, 71}, {1, 74}},
    {{2, 72}, {1, 76}, {1, 81}, {2, 81}, {1, 79}, {1, 76}},
    {{3, 77}, {1, 76}, {2, 74}, {2, 72}},
    {{2, 76}, {1, 79}, {1, 84}, {2, 84}, {1, 83}, {1, 81}},
    {{2, 83}, {2, 79}, {2, 74}, {1, 79}, {1, 83}},
    {{2, 81}, {1, 84}, {1, 81}, {2, 77}, {1, 81}, {1, 79}},
    {{4, 79}, {1, 74}, {1, 76}, {1, 77}, {1, 79}},
    {{3, 81}, {1, 79}, {2, 76}, {2, 72}},
    {{2, 77}, {2, 81}, {2, 84}, {2, 81}},
    {{3, 79}, {1, 76}, {2, 72}, {1, 76}, {1, 79}},
    {{2, 83}, {1, 81}, {1, 79}, {4, 74}},
    {{2, 84}, {2, 81}, {2, 77}, {1, 81}, {1, 84}},
    {{3, 84}, {1, 79}, {2, 76}, {2, 79}},
    {{2, 77}, {1, 74}, {1, 77}, {2, 81}, {2, 77}},
    {{2, 79}, {1, 71}, {1, 74}, {2, 79}, {1, 77}, {1, 74}},
};

// 16 bars at 112 beats a minute (23625 samples a beat), about 34 seconds. The last bar sits
// on the dominant so the loop falls back into the first bar's tonic.
std::vector<float> music() {
    const int beatSamples = 23625, bars = 16;
    const double beat = double(beatSamples) / kRate;
    Track t(size_t(bars) * 4 * beatSamples, true);
    // Chord roots (MIDI) with a minor flag, one chord a bar: C G Am F | C G F G | Am F C G | F C Dm G
    struct Chord { int root; bool minor; };
    const Chord chords[bars] = {{60, false}, {67, false}, {69, true}, {65, false}, {60, false}, {67, false}, {65, false}, {67, false},
                                {69, true},  {65, false}, {60, false}, {67, false}, {65, false}, {60, false}, {62, true},  {67, false}};
    Rng noise(72);
    for (int bar = 0; bar < bars; ++bar) {
        const Chord& c = chords[bar];
        double t0 = bar * 4 * beat;
        int third = c.minor ? 3 : 4;
        // Bass: root on the beats, octave on the off-beats of 2 and 4.
        for (int b = 0; b < 4; ++b) {
            note(t, t0 + b * beat, beat * 0.45, c.root - 24, 0.30f, Voice::Bass);
            if (b % 2 == 1) note(t, t0 + (b + 0.5) * beat, beat * 0.3, c.root - 12, 0.18f, Voice::Bass);
        }
        // Plucked chord arpeggio on eighths.
        for (int e = 0; e < 8; ++e) {
            int tone = c.root + (e % 3 == 0 ? 0 : e % 3 == 1 ? third : 7) + (e >= 4 ? 12 : 0) - 12;
            note(t, t0 + e * beat / 2, beat * 0.4, tone, 0.08f, Voice::Pluck);
        }
        // Melody: (length in eighths, MIDI note) pairs, eight eighths a bar.
        int at = 0;
        for (const auto& [len, midi] : kMelody[bar]) {
            if (len == 0) break;
            note(t, t0 + at * beat / 2, len * beat / 2 * 0.9, midi, 0.16f, Voice::Lead);
            at += len;
        }
        // Drums: kick on 1 and 3 (and the "and" of 3), snare on 2 and 4, hats on every eighth.
        for (int b = 0; b < 4; ++b) {
            if (b % 2 == 0) kick(t, t0 + b * beat, 0.55f);
            else snare(t, t0 + b * beat, 0.22f, noise);
        }
        kick(t, t0 + 2.5 * beat, 0.35f);
        for (int e = 0; e < 8; ++e) hat(t, t0 + e * beat / 2, e % 2 ? 0.10f : 0.16f, noise);
    }
    return normalised(std::move(t.s), 0.8f);
}

// Right click: a bright rising bell arpeggio.
std::vector<float> okSound() {
    Track t(size_t(0.9 * kRate));
    const int notes[4] = {84, 88, 91, 96};
    for (int i = 0; i < 4; ++i) note(t, i * 0.06, 0.12, notes[i], 0.5f, Voice::Bell);
    return normalised(std::move(t.s), 0.8f);
}

// Wrong click: a low buzz sliding down, with a wobble.
std::vector<float> failureSound() {
    const double len = 0.65;
    Track t(size_t(len * kRate));
    double ph1 = 0, ph2 = 0;
    for (size_t k = 0; k < t.s.size(); ++k) {
        double tt = double(k) / kRate;
        double hz = 170 * std::pow(0.5, tt / len) * (1 + 0.03 * std::sin(kTwoPi * 9 * tt));
        ph1 += hz / kRate;
        ph2 += hz * 1.012 / kRate;
        double saw = (ph1 - std::floor(ph1)) * 2 - 1 + (ph2 - std::floor(ph2)) * 2 - 1;
        double env = std::min(1.0, tt / 0.01) * std::min(1.0, (len - tt) / 0.08);
        t.s[k] = float(0.4 * env * saw);
    }
    // Soften the edge of the saw a little with a one-pole low-pass.
    float y = 0;
    for (float& v : t.s) v = y += 0.25f * (v - y);
    return normalised(std::move(t.s), 0.75f);
}

// New level: a short fanfare, three quick notes and a held chord.
std::vector<float> newLevelSound() {
    Track t(size_t(1.5 * kRate));
    note(t, 0.00, 0.10, 67, 0.4f, Voice::Brass);
    note(t, 0.12, 0.10, 72, 0.4f, Voice::Brass);
    note(t, 0.24, 0.10, 76, 0.4f, Voice::Brass);
    for (int m : {72, 76, 79}) note(t, 0.36, 0.8, m, 0.3f, Voice::Brass);
    kick(t, 0.36, 0.4f);
    return normalised(std::move(t.s), 0.8f);
}

// Last level: a longer triumphant fanfare ending on a big tonic chord with a timpani roll.
std::vector<float> lastLevelSound() {
    Track t(size_t(4.2 * kRate));
    struct N { double at, dur; int midi; };
    const N line[] = {{0.00, 0.13, 72}, {0.15, 0.13, 72}, {0.30, 0.13, 72}, {0.45, 0.45, 72}, {0.95, 0.40, 68},
                      {1.40, 0.40, 70}, {1.85, 0.25, 72}, {2.15, 0.12, 70}, {2.30, 1.30, 72}};
    for (const N& n : line) {
        note(t, n.at, n.dur, n.midi, 0.35f, Voice::Brass);
        note(t, n.at, n.dur, n.midi - 12, 0.2f, Voice::Brass);
    }
    for (int m : {60, 64, 67}) note(t, 2.30, 1.30, m, 0.18f, Voice::Brass);
    note(t, 0.95, 0.40, 56, 0.18f, Voice::Brass);
    note(t, 1.40, 0.40, 58, 0.18f, Voice::Brass);
    Rng r(81);
    for (int i = 0; i < 10; ++i) kick(t, 1.85 + i * 0.045, 0.2f + 0.03f * i);
    kick(t, 2.30, 0.6f);
    snare(t, 2.30, 0.25f, r);
    return normalised(std::move(t.s), 0.8f);
}

}  // namespace

bool makeSounds(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    bool ok = writers::writeOgg((dir / "Music.ogg").string(), music(), kRate);
    ok = writers::writeOgg((dir / "Ok.ogg").string(), okSound(), kRate) && ok;
    ok = writers::writeOgg((dir / "Failure.ogg").string(), failureSound(), kRate) && ok;
    ok = writers::writeOgg((dir / "NewLevel.ogg").string(), newLevelSound(), kRate) && ok;
    ok = writers::writeOgg((dir / "LastLevel.ogg").string(), lastLevelSound(), kRate) && ok;
    return ok;
}

}  // namespace assets
