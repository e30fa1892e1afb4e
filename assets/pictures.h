#pragma once

#include <filesystem>

#include "text.h"

namespace assets {

// Each writes its pictures into dir (made when missing); false when any could not be written.
bool makeLetterBallPictures(const std::filesystem::path& dir, TextFont& font);
bool makeRiddlePictures(const std::filesystem::path& dir, TextFont& font);

}  // namespace assets
