#include "core/floating_label.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace orv {

glm::vec2 CanvasPointOf(const Canvas& canvas, glm::vec3 world) {
  Camera* camera = Camera::main();
  if (!camera) return {0, 0};
  const glm::vec3 screen = camera->WorldToScreenPoint(world);
  const float k = canvas.scaleFactor() > 0 ? canvas.scaleFactor() : 1.0f;
  return {screen.x / k, screen.y / k};
}

Text* CreateFloatingLabel(Canvas& canvas, std::string_view name, std::string_view text, int size,
                          Color color, glm::vec2 at) {
  GameObject* go = GameObject::Create(std::string(name), canvas.transform());
  RectTransform* rt = EnsureRectTransform(go);
  rt->SetAnchorMin({0, 0});
  rt->SetAnchorMax({0, 0});
  rt->SetSizeDelta({420, static_cast<float>(size) * 1.6f});
  rt->SetAnchoredPosition(at);
  auto* label = go->AddComponent<Text>();
  label->text = std::string(text);
  label->fontSize = size;
  label->alignment = TextAnchor::MiddleCenter;
  label->horizontalOverflow = HorizontalOverflow::Overflow;
  label->bold = true;
  label->outlineWidth = 0.2f;
  label->outlineColor = Color(0.04f, 0.06f, 0.15f, 0.85f);
  label->color = color;
  label->raycastTarget = false;
  return label;
}

}  // namespace orv
