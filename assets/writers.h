// PNG and Ogg Vorbis writers shared by the data generator and the tests.
// Both write the same bytes for the same input on every run (no time stamps,
// a fixed stream serial). On failure they return false after one line on
// stderr naming the file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace writers {

struct Rgba {
    std::uint8_t r, g, b, a;
};

// `rgba` holds width * height * 4 bytes, row by row from the top.
bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba);
bool writePng(const std::string& path, int width, int height, const std::vector<Rgba>& pixels);
// Pixel (x, y), y from the top, is pixel(x, y).
bool writePng(const std::string& path, int width, int height, const std::function<Rgba(int x, int y)>& pixel);

std::vector<Rgba> solid(int width, int height, Rgba colour);

// Float samples in [-1, 1], channels interleaved, VBR at `quality` (-0.1 .. 1).
bool writeOgg(const std::string& path, const std::vector<float>& samples, int rate, int channels = 1,
              float quality = 0.4f);

// A 440 Hz sine of `frames` sample frames, the same in every channel, for sounds whose length matters.
std::vector<float> tone(long frames, int rate, int channels = 1, float amplitude = 0.3f);
bool writeTone(const std::string& path, long frames, int rate = 22050, int channels = 1);

}  // namespace writers
