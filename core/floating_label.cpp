#include "core/floating_label.h"

#include <string>

#include "core/circle.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_build.h"

namespace orv {

glm::vec2 CanvasPointOf(const Canvas& canvas, glm::vec3 world) {
  Camera* camera = Camera::main();
  if (!camera) return {0, 0};
  const glm::vec3 screen = camera->WorldToScreenPoint(world);
  const float k = canvas.scaleFactor() > 0 ? canvas.scaleFactor() : 1.0f;
  return {screen.x / k, screen.y / k};
}

namespace {
constexpr float CircleRadius = 0.65f;  // world units, at the board's own scale
constexpr float GapUnderBoard = 10;    // canvas units
constexpr float BannerTop = 74;        // canvas units above the safe bottom: the banner and a gap
}  // namespace

BandUnderBoard FreeBandUnderBoard(const Canvas& canvas) {
  int count = 0;
  float x = 0, low = 0, radius = CircleRadius;
  for (GameObject* go : GameObject::FindGameObjectsWithTag("Circle")) {
    auto* c = go->GetComponent<Circle>();
    if (!c) continue;
    const glm::vec3 p = c->startPosition;
    x += p.x;
    if (count == 0 || p.y < low) {
      low = p.y;
      radius = CircleRadius * c->transform()->lossyScale().y;
    }
    ++count;
  }
  if (count > 0) x /= static_cast<float>(count);  // the board's middle
  const glm::vec2 edge = CanvasPointOf(canvas, glm::vec3(x, low - radius, 0));
  const float k = canvas.scaleFactor() > 0 ? canvas.scaleFactor() : 1.0f;
  const float safeBottom = static_cast<float>(Screen::safeArea().y) / k;
  return {edge.y - GapUnderBoard, safeBottom + BannerTop, edge.x};
}

Text* CreateFloatingLabel(Canvas& canvas, std::string_view name, std::string_view text, int size,
                          Color color, glm::vec2 at) {
  return MakeLabel(std::string(name), canvas.transform(),
                   {.anchorMin = {0, 0},
                    .anchorMax = {0, 0},
                    .position = at,
                    .size = {420, static_cast<float>(size) * 1.6f}},
                   {.text = std::string(text),
                    .fontSize = size,
                    .alignment = TextAnchor::MiddleCenter,
                    .color = color,
                    .bold = true,
                    .wrap = false,
                    .outlineWidth = 0.2f,
                    .outlineColor = Color(0.04f, 0.06f, 0.15f, 0.85f)});
}

}  // namespace orv
