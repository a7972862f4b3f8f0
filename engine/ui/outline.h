// Outline: a mesh effect on a graphic: four copies of it offset by (±x, ±y) of effectDistance
// (canvas units) in effectColor, drawn behind the original. With useGraphicAlpha the copies'
// alpha is multiplied by the graphic's. A Text draws the copies into its own picture.
#pragma once

#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "engine/ui/ui_mesh.h"

namespace orv {

class Outline : public Component {
  ORV_COMPONENT(Outline)

 public:
  Color effectColor{0, 0, 0, 0.5f};
  glm::vec2 effectDistance{1, -1};
  bool useGraphicAlpha = true;

  void Reflect(FieldList& f) override;

  // Puts the four offset copies in front of the mesh's quads (so they draw first).
  void ModifyMesh(UiMesh& mesh) const;
};

}  // namespace orv
