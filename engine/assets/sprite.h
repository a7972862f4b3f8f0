// Sprite: a picture with its placement in world units. Loaded from "X.png" with an optional
// sidecar "X.meta.json": {"pixelsPerUnit": 100, "pivot": [0.5, 0.5], "border": [l, b, r, t]}
// (pivot normalised with the origin at the bottom left; border in pixels, for nine-slicing).
// The sidecar may name larger drawings of the same picture for big screens:
//   "larger": [{"suffix": "@2x", "scale": 2, "fromScreen": 1700}]
// is "X@2x.png", twice as wide and high, used when the screen's longer side is at least 1700
// pixels (Resources::ScreenLongSide at load). The largest drawing the screen qualifies for is
// loaded, with pixels per unit and border multiplied by its scale so the size in world units
// stays that of the base picture; a missing or unreadable larger file, or one of the wrong size,
// gives one "content: ..." warning and the base picture.
//
// Small sprites may live in a shared atlas picture: "atlas": "Atlas/Small", "rect": [x, y, w, h]
// in the sidecar (a resource path, found beside the sprite's folder or above it, and a pixel rect
// with the origin at the top left). The sprite then draws from the atlas's texture with that rect's
// texture coordinates; pixels per unit, pivot and border apply as before. The atlas may hold only
// the part of the picture that has pixels: "trim": [left, top, width, height] places the rect
// within the whole picture (width × height, the size of the sprite's own file); the rest is fully
// transparent, so it is neither stored nor drawn (ClipToDrawn). The atlas entry wins over the
// sprite's own file unless that file's size differs from the rect (or from the trim's whole
// picture; an artist replaced it with a new drawing), an atlas that cannot be read, a rect
// outside it or a trim that does not hold the rect gives one "content: ..." warning and the
// sprite's own file. The content generator rebuilds the atlas from the sprites.
//
// A sprite loaded from a file knows its size from the file's header at once and decodes its
// pixels on first use (Pixels()); once a renderer holds them in a texture they may be released
// (ReleasePixels) and are decoded again if the texture is ever dropped. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/asset.h"
#include "engine/core/image.h"

namespace orv {

class AlphaMask;
struct SpriteCover;

class Sprite : public Asset {
 public:
  static constexpr const char* AssetKind = "sprite";

  // Width and height always; the pixels only once decoded (see Pixels()) for a file's sprite.
  mutable Image image;
  float pixelsPerUnit = 100;     // pixels per world unit
  glm::vec2 pivot{0.5f, 0.5f};   // normalised, origin bottom-left
  glm::vec4 border{0, 0, 0, 0};  // left, bottom, right, top in pixels

  int width() const { return image.width; }
  int height() const { return image.height; }
  // Size in world units.
  glm::vec2 boundsSize() const { return glm::vec2(image.width, image.height) / pixelsPerUnit; }
  bool hasBorder() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }

  // The pixels, decoded now if they are not in memory. A file that cannot be decoded leaves the
  // sprite empty (size 0), with one "content: ..." warning.
  const Image& Pixels() const;
  // Frees the pixels of a sprite that can decode them again from its file; otherwise nothing.
  void ReleasePixels() const;
  // The pixels are in memory (always true for a sprite made from an image).
  bool pixelsLoaded() const { return source_.empty() || !image.rgba.empty(); }

  // The sprite whose texture is drawn: the atlas for a sprite that lives in one, else itself.
  const Sprite& texturePage() const { return atlas_ ? *atlas_ : *this; }
  // Texture coordinates of the picture within texturePage(): u0, v0, u1, v1 (v down the rows).
  const glm::vec4& uvRect() const { return uvRect_; }
  // Maps a coordinate 0..1 across the picture to the page's texture coordinates.
  glm::vec2 PageUv(glm::vec2 uv) const {
    return {uvRect_.x + uv.x * (uvRect_.z - uvRect_.x), uvRect_.y + uv.y * (uvRect_.w - uvRect_.y)};
  }
  // The part of the picture the page holds, as coordinates 0..1 across it (u0, v0, u1, v1, v
  // down the rows); outside it the picture is fully transparent. The whole picture unless trimmed.
  const glm::vec4& drawnPart() const { return drawnPart_; }
  bool trimmed() const { return drawnPart_ != glm::vec4(0, 0, 1, 1); }
  // Shrinks an axis-aligned quad to the drawn part: corners `lo`/`hi` (any space) show picture
  // coordinates `uvLo`/`uvHi` (either order on each axis, as flipped quads have them), linearly
  // in between. False when nothing of the drawn part is inside. Untrimmed: changes nothing.
  bool ClipToDrawn(glm::vec2& lo, glm::vec2& hi, glm::vec2& uvLo, glm::vec2& uvHi) const;

  // Where the picture can change a pixel when drawn (SpriteCover, in this picture's texels). Found
  // while its pixels, or its atlas's, are in memory (KeepCover); null until then.
  const SpriteCover* cover() const;
  // Finds the cover while the pixels of texturePage() are in memory, before they are released;
  // an atlas keeps a bit per texel, so the covers of its other sprites can be found later.
  void KeepCover() const;

  // A unique id for renderer texture caches; changes when the pixels are replaced.
  std::uint64_t textureKey() const { return textureKey_; }
  void MarkPixelsChanged();

  static std::shared_ptr<Sprite> FromImage(Image image, float pixelsPerUnit = 100,
                                           glm::vec2 pivot = {0.5f, 0.5f});
  // Loads a PNG (and its sidecar); null with a "content: ..." warning when unreadable. The
  // first form picks larger drawings for the screen of the engine at hand.
  static std::shared_ptr<Sprite> LoadFile(const std::filesystem::path& png);
  static std::shared_ptr<Sprite> LoadFile(const std::filesystem::path& png, int screenLongSide);
  // The file the pixels come from (empty for a sprite made in code).
  const std::filesystem::path& source() const { return source_; }

 private:
  std::filesystem::path source_;  // the PNG the pixels come from; empty when made in code
  std::uint64_t textureKey_ = NextKey();
  std::shared_ptr<const Sprite> atlas_;  // the shared picture this one is a rect of, if any
  glm::vec4 uvRect_{0, 0, 1, 1};     // the whole picture's place in the page (may reach outside)
  glm::vec4 drawnPart_{0, 0, 1, 1};  // see drawnPart()
  glm::ivec2 trimOffset_{0, 0};      // pixels of the picture left of and above the stored rect
  glm::ivec2 storedAt_{0, 0};        // the stored rect's top-left texel in the atlas
  glm::ivec2 storedSize_{0, 0};      // the stored rect's size in the atlas
  mutable std::shared_ptr<const SpriteCover> cover_;
  mutable std::uint64_t coverKey_ = 0;                  // the textureKey the cover was found for
  mutable std::shared_ptr<const AlphaMask> alphaMask_;  // an atlas's, for its sprites' covers
  mutable std::uint64_t maskKey_ = 0;
  // Alpha bits a prefetch worker found with the pixels; kept only while they are.
  mutable std::shared_ptr<const AlphaMask> aheadMask_;
  static std::uint64_t NextKey();
  void ReadMeta(const std::filesystem::path& png, int screenLongSide);
  // Takes the sidecar's atlas entry; false (and the sprite's own file) when it does not apply.
  bool UseAtlas(const std::filesystem::path& png, const std::string& name,
                const std::array<int, 4>& rect, const std::array<int, 4>& trim);
};

// Reads a PNG file into RGBA8 (on any thread): false with the reason in `error`; `out` is
// untouched then.
bool DecodePng(const std::filesystem::path& file, Image& out, std::string& error);
// The file whose pixels a sprite loaded from `png` draws on a screen whose longer side is
// `screenLongSide` pixels: the atlas it lives in, its larger drawing, or `png` itself. Reads the
// sidecar and headers only, logs nothing and touches no engine state (any thread): a guess for
// decoding ahead, which the sprite's own loading checks.
std::filesystem::path DrawnPictureFile(const std::filesystem::path& png, int screenLongSide);
// Reads only the size from a PNG file's header; false when it is not a readable PNG.
bool ReadPngSize(const std::filesystem::path& file, int& width, int& height);
// Writes `image` (RGBA8) as a PNG into a new or regular file (see OpenOutputFile); false with the
// reason in `error` when given.
bool SavePng(const std::filesystem::path& file, const Image& image, std::string* error = nullptr);

}  // namespace orv
