#include "engine/ui/graphic.h"

#include <memory>

#include "engine/ui/canvas.h"

namespace orv {

ORV_REGISTER_COMPONENT(Graphic)

RectTransform* EnsureRectTransform(GameObject* object) {
  if (auto* rt = dynamic_cast<RectTransform*>(object->transform())) return rt;
  return static_cast<RectTransform*>(object->ReplaceTransform(std::make_unique<RectTransform>()));
}

void Graphic::Reflect(FieldList& f) {
  f.Add("color", color);
  f.Add("raycastTarget", raycastTarget);
}

void Graphic::Awake() { EnsureRectTransform(gameObject()); }

RectTransform* Graphic::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

Canvas* Graphic::canvas() const { return Canvas::RootCanvasOf(gameObject()); }

}  // namespace orv
