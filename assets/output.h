// Writers for the data files: PNG through libpng and Ogg Vorbis through libvorbisenc.
// Both write nothing that changes from build to build (no time stamps, a fixed stream serial).
#pragma once

#include <string>
#include <vector>

#include "canvas.h"

namespace assets {

// Returns false after one line on stderr naming the file.
bool writePng(const std::string& path, const Canvas& c, bool masked);

// Mono float samples in [-1, 1] at the given rate, VBR quality 0.4.
bool writeOgg(const std::string& path, const std::vector<float>& samples, int rate);

}  // namespace assets
