/*
 * Looks up the rect and the root canvas from the object on each call, so no pointer outlives a
 * replaced transform.
 */
#include "engine/ui/graphic.h"

#include "engine/ui/canvas.h"

namespace orv {

void Graphic::Reflect(FieldList& f) {
  f.Add("color", color);
  f.Add("raycastTarget", raycastTarget);
}

void Graphic::Awake() { EnsureRectTransform(gameObject()); }

RectTransform* Graphic::rectTransform() const { return RectTransform::Of(transform()); }

Canvas* Graphic::canvas() const { return Canvas::RootCanvasOf(gameObject()); }

}  // namespace orv
