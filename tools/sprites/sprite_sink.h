// Writes sprites into the content folder: X.png plus an X.meta.json sidecar when the sprite's
// metadata differs from the defaults (100 pixels per unit, centred pivot, no border).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "canvas.h"

namespace orv::art {

// A larger drawing of the same sprite, in "<resource><suffix>.png", chosen by the game on screens
// whose longer side is at least `fromScreen` pixels.
struct LargerDrawing {
  std::string suffix;
  int scale = 2;
  int fromScreen = 0;
};

struct SpriteMeta {
  int pixelsPerUnit = 100;
  Vec2 pivot{0.5f, 0.5f};
  // Nine-slice border in pixels: left, bottom, right, top.
  std::optional<std::array<int, 4>> border;
  std::vector<LargerDrawing> larger;
};

// 8-bit straight-alpha RGBA of a canvas; clear pixels borrow nearby colour so filtering at the
// edge of a shape never pulls in black.
std::vector<uint8_t> ToRgba8(const Canvas& canvas);

class SpriteSink {
 public:
  explicit SpriteSink(std::filesystem::path contentDir);

  // `resource` is the path under content/ without extension, e.g. "Board/Slice".
  void Save(const std::string& resource, const Canvas& canvas, const SpriteMeta& meta = {});
  // Same, dropping alpha (for full-screen backdrops).
  void SaveOpaque(const std::string& resource, const Canvas& canvas, const SpriteMeta& meta = {});

  // Packs the sprites saved so far under any of `folders` (e.g. "FX/") that have no larger
  // drawings into one picture `resource` (2 px apart, edges extruded so filtering never reaches a
  // neighbour), and points their sidecars at it. Their own files stay as they are.
  void WriteAtlas(const std::string& resource, const std::vector<std::string>& folders);

  const std::vector<std::filesystem::path>& Written() const { return written_; }

 private:
  std::filesystem::path Prepare(const std::string& resource);
  // Where a sprite's stored part lies in the atlas, and which part of the picture that is.
  struct AtlasPlace {
    std::string resource;
    int x = 0, y = 0;
    int left = 0, top = 0, width = 0, height = 0;  // the stored part within the picture
  };
  struct Saved {
    std::string resource;
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    SpriteMeta meta;
  };
  void WriteMeta(const std::filesystem::path& png, const SpriteMeta& meta,
                 const AtlasPlace* place = nullptr, const Saved* saved = nullptr);
  void Note(const std::filesystem::path& file);

  std::vector<Saved> saved_;

  std::filesystem::path contentDir_;
  std::vector<std::filesystem::path> written_;
};

}  // namespace orv::art
