// WorldDrawable: anything that puts sprite quads into the world pass (sprite renderers, particle
// emitters). The render system asks every registered drawable for its quads each frame, sorts
// them by sorting order, then by z (farther first), then by `order`, and batches them.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/core/color.h"

namespace orv {

class Sprite;

struct WorldQuad {
  const Sprite* sprite = nullptr;  // null: a solid quad of `size`
  // Maps the sprite's own units (pivot at the origin, one unit = one world unit at scale 1) to
  // world space: usually the transform's local-to-world matrix.
  glm::mat4 world{1.0f};
  Color color{1, 1, 1, 1};
  int sortingOrder = 0;
  float z = 0;                 // world z; larger is farther from the camera
  std::uint64_t order = 0;     // tie-break: creation order of the drawable
  bool flipX = false;
  bool flipY = false;
};

class WorldDrawable {
 public:
  virtual ~WorldDrawable() = default;
  // Appends this frame's quads; must not allocate once `out` has grown (it is reused).
  virtual void CollectQuads(std::vector<WorldQuad>& out) const = 0;
};

}  // namespace orv
