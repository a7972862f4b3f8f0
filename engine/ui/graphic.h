// Graphic: the base of everything the canvas draws (UiImage, Text). It has a colour, a tint
// (set by a button's colour feedback; multiplies the colour) and whether it is a tap target:
// a tap target makes its whole rect hittable, whatever its alpha. Animation colour tracks drive
// `color` through AnimatedColorTarget.
//
// A graphic draws only under a Canvas. Adding one to an object without a RectTransform gives the
// object one in place of its Transform (re-read transform() after; CreateUiObject avoids this).
#pragma once

#include "engine/anim/animated_color_target.h"
#include "engine/core/component.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_mesh.h"

namespace orv {

class Canvas;

class Graphic : public Component, public AnimatedColorTarget {
  ORV_COMPONENT(Graphic)

 public:
  Color color{1, 1, 1, 1};
  bool raycastTarget = true;

  void Reflect(FieldList& f) override;
  void Awake() override;

  RectTransform* rectTransform() const;
  // The root canvas this graphic draws on; null outside a canvas.
  Canvas* canvas() const;

  Color tint() const { return tint_; }
  void SetTint(const Color& tint) { tint_ = tint; }

  // Fills `mesh` (cleared by the caller) with this frame's quads.
  virtual void Populate(UiMesh& mesh, const UiDrawInfo& info) = 0;
  // True when mesh effects (Outline) are drawn into the graphic's own picture, not as copies.
  virtual bool BakesEffects() const { return false; }
  // The renderer now holds the picture the mesh named (mesh.image) in a texture, so its pixels
  // may be let go until the renderer asks again.
  virtual void PictureHeld() {}

  void SetAnimatedColor(const Color& c) override { color = c; }
  Color GetAnimatedColor() const override { return color; }

 private:
  Color tint_{1, 1, 1, 1};
};

}  // namespace orv
