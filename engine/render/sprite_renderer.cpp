/*
 * Turns a sprite component into one quad for the world pass and into a world-space box. Enabling
 * attaches it to its engine's drawables and disabling detaches it. Quad and box are worked out
 * from the current fields and transform on each call, so neither can go stale.
 */
#include "engine/render/sprite_renderer.h"

#include <algorithm>

#include "engine/core/transform.h"

namespace orv {

void SpriteRenderer::Reflect(FieldList& f) {
  f.Add("sprite", sprite);
  f.Add("color", color);
  f.Add("sortingOrder", sortingOrder);
  f.Add("flipX", flipX);
  f.Add("flipY", flipY);
}

void SpriteRenderer::OnEnable() { AttachToWorld(engine()); }

void SpriteRenderer::OnDisable() { DetachFromWorld(); }

void SpriteRenderer::CollectQuads(std::vector<WorldQuad>& out) const {
  const Sprite* s = sprite.Get();
  if (!s || s->image.Empty() || !isActiveAndEnabled()) return;
  WorldQuad& q = out.emplace_back();
  q.sprite = s;
  q.world = transform()->LocalToWorld();
  q.color = color;
  q.sortingOrder = sortingOrder;
  // Column 3 of the matrix is its translation, so the whole quad sorts by the depth of its pivot.
  q.z = q.world[3].z;
  q.order = drawOrder();
  q.flipX = flipX;
  q.flipY = flipY;
}

Bounds SpriteRenderer::bounds() const {
  const Sprite* s = sprite.Get();
  const glm::vec3 origin = transform()->position();
  if (!s) return {origin, {0, 0, 0}};
  const glm::vec2 size = s->boundsSize();
  // With pivot (0.5, 0) and size (2, 4), lo is (-1, 0) and hi is (1, 4).
  const glm::vec2 lo = -s->pivot * size;
  const glm::vec2 hi = lo + size;
  const glm::mat4 m = transform()->LocalToWorld();
  glm::vec3 mn(1e30f), mx(-1e30f);
  // All four corners are needed: once rotated, lo and hi alone could span too small a box.
  for (const glm::vec2 corner : {lo, glm::vec2(hi.x, lo.y), hi, glm::vec2(lo.x, hi.y)}) {
    const glm::vec3 p = glm::vec3(m * glm::vec4(corner, 0, 1));
    mn = glm::min(mn, p);
    mx = glm::max(mx, p);
  }
  return {(mn + mx) * 0.5f, mx - mn};
}

}  // namespace orv
