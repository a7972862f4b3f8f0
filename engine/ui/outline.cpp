/*
 * Turns a mesh of n quads into 5n: four shifted, recoloured copies followed by the untouched
 * originals.
 */
#include "engine/ui/outline.h"

namespace orv {

void Outline::Reflect(FieldList& f) {
  f.Add("effectColor", effectColor);
  f.Add("effectDistance", effectDistance);
  f.Add("useGraphicAlpha", useGraphicAlpha);
}

void Outline::ModifyMesh(UiMesh& mesh) const {
  const std::size_t n = mesh.quads.size();
  if (n == 0) return;
  mesh.quads.resize(n * 5);
  // The originals go to the tail first, because the loop below reads them there while it
  // overwrites slots 0 to 4n - 1. With n = 2, quads 0 and 1 move to 8 and 9.
  for (std::size_t i = n; i-- > 0;) mesh.quads[4 * n + i] = mesh.quads[i];
  const glm::vec2 offsets[4] = {{effectDistance.x, effectDistance.y},
                                {effectDistance.x, -effectDistance.y},
                                {-effectDistance.x, effectDistance.y},
                                {-effectDistance.x, -effectDistance.y}};
  for (std::size_t k = 0; k < 4; ++k) {
    for (std::size_t i = 0; i < n; ++i) {
      UiQuad q = mesh.quads[4 * n + i];
      q.lo += offsets[k];
      q.hi += offsets[k];
      Color c = effectColor;
      if (useGraphicAlpha) c.a *= q.color.a;
      q.color = c;
      mesh.quads[k * n + i] = q;
    }
  }
}

}  // namespace orv
