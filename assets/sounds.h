#pragma once

#include <filesystem>

namespace assets {

// Writes Music.ogg and the four effects into dir (made when missing); false on any failure.
bool makeSounds(const std::filesystem::path& dir);

}  // namespace assets
