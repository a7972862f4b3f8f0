// SpriteRenderer: draws `sprite` in the world with its pivot at the transform's origin, sized in
// world units (sprite pixels / pixelsPerUnit) and placed through the transform's local-to-world
// matrix. Higher sortingOrder draws on top; equal orders draw farther z first, then older
// renderers first. It is part of the world pass while enabled on an active object.
#pragma once

#include <glm/vec3.hpp>

#include "engine/assets/sprite.h"
#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/render/world_drawable.h"

namespace orv {

// An axis-aligned box in world units.
struct Bounds {
  glm::vec3 center{0, 0, 0};
  glm::vec3 size{0, 0, 0};
  glm::vec3 min() const { return center - size * 0.5f; }
  glm::vec3 max() const { return center + size * 0.5f; }
};

class SpriteRenderer : public Component, public WorldDrawable {
  ORV_COMPONENT(SpriteRenderer)

 public:
  AssetPtr<Sprite> sprite;  // none: nothing is drawn
  Color color{1, 1, 1, 1};  // multiplies the sprite's pixels
  int sortingOrder = 0;     // higher draws on top
  bool flipX = false;       // mirrors the picture, not the bounds' placement
  bool flipY = false;

  void Reflect(FieldList& f) override;
  void OnEnable() override;
  void OnDisable() override;
  void CollectQuads(std::vector<WorldQuad>& out) const override;

  // The world-space box around the drawn sprite (zero size at the origin without a sprite).
  Bounds bounds() const;
};

}  // namespace orv
