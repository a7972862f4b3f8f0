// UiMesh: what one graphic draws this frame: quads in the graphic's own rect space (y up), one
// texture for all of them (or none: solid colour). The canvas renderer maps them to pixels,
// applies tint, group alpha and clipping, and batches them. Buffers are reused between graphics.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/color.h"
#include "engine/core/image.h"

namespace orv {

class RenderBackend;
class Sprite;

struct UiQuad {
  glm::vec2 lo{0, 0};    // bottom-left corner, rect space
  glm::vec2 hi{0, 0};    // top-right corner
  glm::vec2 uvLo{0, 1};  // texture coordinates at lo (v runs down the image rows)
  glm::vec2 uvHi{1, 0};  // at hi
  Color color{1, 1, 1, 1};
};

struct UiMesh {
  std::uint64_t textureKey = 0;    // the backend's upload key for `image`
  const Image* image = nullptr;    // null: the quads are solid colour
  const Sprite* sprite = nullptr;  // the sprite `image` belongs to: decoded only for upload
  bool pixelSnap = false;          // shift the quads so texels land on whole pixels (text)
  std::vector<UiQuad> quads;

  void Clear() {
    textureKey = 0;
    image = nullptr;
    sprite = nullptr;
    pixelSnap = false;
    quads.clear();
  }
  void Add(glm::vec2 lo, glm::vec2 hi, glm::vec2 uvLo, glm::vec2 uvHi, const Color& color) {
    quads.push_back(UiQuad{lo, hi, uvLo, uvHi, color});
  }
};

// What a graphic needs to know about the canvas it is drawn on.
struct UiDrawInfo {
  float scaleFactor = 1;               // output pixels per canvas unit
  float referencePixelsPerUnit = 100;  // sprite pixels per canvas unit at sprite PPU 100
  RenderBackend* backend = nullptr;    // for releasing textures a graphic replaced
};

}  // namespace orv
