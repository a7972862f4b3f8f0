// A picture stored trimmed in an atlas and the same picture as its own file, written to a folder,
// and the two checks that compare what they draw.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/assets/sprite.h"

namespace orv::test {

// A 24 × 20 picture drawn only at 9..16 × 4..10 (the clear rest carries colour too), saved in
// `dir` as its own file ("Own") and as a trimmed atlas entry ("Packed": the drawn part with 2
// clear pixels kept around it, edges repeated 2 px, as the content generator stores it, in an
// atlas whose other pixels are opaque magenta). Both at 16 pixels a unit.
struct TrimmedPicturePair {
  std::shared_ptr<Sprite> alone, packed;
  explicit TrimmedPicturePair(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir / "Atlas");
    Image own = Image::Blank(24, 20);
    const int left = 7, top = 2, w = 12, h = 11;
    for (int y = 0; y < own.height; ++y)
      for (int x = 0; x < own.width; ++x) {
        std::uint8_t* p = own.Pixel(x, y);
        p[0] = static_cast<std::uint8_t>(x * 10), p[1] = static_cast<std::uint8_t>(y * 12);
        p[2] = 90;
        const bool drawn = x >= left + 2 && x < left + w - 2 && y >= top + 2 && y < top + h - 2;
        p[3] = drawn ? ((x + y) % 3 ? 255 : 100) : 0;
      }
    Image atlas = Image::Blank(64, 32);
    for (std::size_t i = 0; i < atlas.rgba.size(); i += 4)
      atlas.rgba[i] = atlas.rgba[i + 2] = atlas.rgba[i + 3] = 255;
    const int ax = 21, ay = 9;
    for (int y = -2; y < h + 2; ++y)
      for (int x = -2; x < w + 2; ++x)
        std::memcpy(atlas.Pixel(ax + x, ay + y),
                    own.Pixel(left + std::clamp(x, 0, w - 1), top + std::clamp(y, 0, h - 1)), 4);
    SavePng(dir / "Own.png", own);
    SavePng(dir / "Packed.png", own);
    SavePng(dir / "Atlas" / "Test.png", atlas);
    std::ofstream(dir / "Packed.meta.json")
        << R"({"pixelsPerUnit": 16, "atlas": "Atlas/Test", "rect": [)" << ax << ", " << ay << ", "
        << w << ", " << h << R"(], "trim": [)" << left << ", " << top << R"(, 24, 20]})";
    std::ofstream(dir / "Own.meta.json") << R"({"pixelsPerUnit": 16})";
    alone = Sprite::LoadFile(dir / "Own.png", 0);
    packed = Sprite::LoadFile(dir / "Packed.png", 0);
  }
};

// The largest difference of any channel between two pictures of one size.
inline int LargestDifference(const Image& a, const Image& b) {
  int worst = a.rgba.size() == b.rgba.size() ? 0 : 255;
  for (std::size_t i = 0; i < a.rgba.size() && i < b.rgba.size(); ++i)
    worst = std::max(worst, std::abs(int{a.rgba[i]} - int{b.rgba[i]}));
  return worst;
}

// Whether a picture shows anything but the colour of its first pixel.
inline bool ShowsSomething(const Image& shot) {
  for (std::size_t i = 4; i < shot.rgba.size(); ++i)
    if (shot.rgba[i] != shot.rgba[i % 4]) return true;
  return false;
}

}  // namespace orv::test
