// Sprite: a picture with its placement in world units. Loaded from "X.png" with an optional
// sidecar "X.meta.json": {"pixelsPerUnit": 100, "pivot": [0.5, 0.5], "border": [l, b, r, t]}
// (pivot normalised with the origin at the bottom left; border in pixels, for nine-slicing).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/asset.h"
#include "engine/core/image.h"

namespace orv {

class Sprite : public Asset {
 public:
  static constexpr const char* AssetKind = "sprite";

  Image image;
  float pixelsPerUnit = 100;     // pixels per world unit
  glm::vec2 pivot{0.5f, 0.5f};   // normalised, origin bottom-left
  glm::vec4 border{0, 0, 0, 0};  // left, bottom, right, top in pixels

  int width() const { return image.width; }
  int height() const { return image.height; }
  // Size in world units.
  glm::vec2 boundsSize() const { return glm::vec2(image.width, image.height) / pixelsPerUnit; }
  bool hasBorder() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }

  // A unique id for renderer texture caches; changes when the pixels are replaced.
  std::uint64_t textureKey() const { return textureKey_; }
  void MarkPixelsChanged();

  static std::shared_ptr<Sprite> FromImage(Image image, float pixelsPerUnit = 100,
                                           glm::vec2 pivot = {0.5f, 0.5f});
  // Loads a PNG (and its sidecar); null with a "content: ..." warning when unreadable.
  static std::shared_ptr<Sprite> LoadFile(const std::filesystem::path& png);

 private:
  std::uint64_t textureKey_ = NextKey();
  static std::uint64_t NextKey();
};

// Reads a PNG file into RGBA8; false when unreadable.
bool LoadPng(const std::filesystem::path& file, Image& out);
// Writes RGBA8 as PNG; false on failure.
bool SavePng(const std::filesystem::path& file, const Image& image);

}  // namespace orv
