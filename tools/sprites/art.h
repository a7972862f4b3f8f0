// Entry points of the sprite families the generator writes.
#pragma once

#include <filesystem>
#include <string>

#include "sprite_sink.h"

namespace orv::art {

void MakeBoardArt(SpriteSink& sink);
void MakeSliceArt(SpriteSink& sink);
void MakeFxArt(SpriteSink& sink);
void MakeUiArt(SpriteSink& sink);
void MakeLogoArt(SpriteSink& sink, const std::filesystem::path& fontPath);
void MakeSpaceArt(SpriteSink& sink);
// The web game's launcher icons (icon-192.png, icon-512.png) into `dir`.
void MakeAppIcons(const std::filesystem::path& dir);

// Debug view (not content): every slice look assembled into full circles on the board disc.
void WriteSliceSheet(const std::filesystem::path& png);

}  // namespace orv::art
