#include "core/floating_label.h"

#include <algorithm>
#include <string>

#include "core/circle.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_build.h"

namespace orv {

// Screen pixels are divided by the canvas scale: pixel 300 at scale 2 is unit 150. Without a main
// camera the result is the corner (0, 0).
glm::vec2 CanvasPointOf(const Canvas& canvas, glm::vec3 world) {
  Camera* camera = Camera::main();
  if (!camera) return {0, 0};
  const glm::vec3 screen = camera->WorldToScreenPoint(world);
  const float k = canvas.scaleFactor() > 0 ? canvas.scaleFactor() : 1.0f;
  return {screen.x / k, screen.y / k};
}

namespace {

constexpr float CircleRadius = 0.65f;  // world units, at the board's own scale
constexpr float GapUnderBoard = 4;     // canvas units
constexpr float GapOverBanner = 4;     // canvas units
constexpr const char* BannerPath = "/AdManager/TestAds/SafeArea/Banner";

// The top of a shown UI rect in screen pixels from the bottom, through its own canvas (the ads
// draw on a canvas of their own, scaled apart from the game's); -1 when it is not shown.
float ScreenTopOf(const char* path) {
  GameObject* go = GameObject::Find(path);
  if (!go || !go->activeInHierarchy()) return -1;
  const auto* rect = RectTransform::Of(go->transform());
  const Canvas* canvas = nullptr;
  for (Transform* t = go->transform(); t && !canvas; t = t->parent())
    canvas = t->gameObject()->GetComponent<Canvas>();
  const RectTransform* root = canvas ? canvas->rectTransform() : nullptr;
  if (!rect || !root) return -1;
  const auto c = root->GetWorldCorners();
  const auto r = rect->GetWorldCorners();
  const float span = std::max(c[2].y - c[0].y, 1e-4f);
  return (r[2].y - c[0].y) / span * static_cast<float>(Screen::height());
}

}  // namespace

BandUnderBoard FreeBandUnderBoard(const Canvas& canvas) {
  int count = 0;
  float x = 0, low = 0, radius = CircleRadius;
  // Measured every frame a tip or the hint shows: the circles are visited in place, in the order
  // and with the filter of FindGameObjectsWithTag, without the list it builds.
  Engine::Current()->ForEachObject([&](GameObject* go) {
    auto* c = go->CompareTag("Circle") ? go->GetComponent<Circle>() : nullptr;
    if (!c) return;
    const glm::vec3 p = c->startPosition;
    x += p.x;
    if (count == 0 || p.y < low) {
      low = p.y;
      radius = CircleRadius * c->transform()->lossyScale().y;
    }
    ++count;
  });
  if (count > 0) x /= static_cast<float>(count);  // the board's middle
  const glm::vec2 edge = CanvasPointOf(canvas, glm::vec3(x, low - radius, 0));
  const float k = canvas.scaleFactor() > 0 ? canvas.scaleFactor() : 1.0f;
  const float banner = ScreenTopOf(BannerPath);
  const float floor = banner >= 0 ? banner / k + GapOverBanner
                                  : static_cast<float>(Screen::safeArea().y) / k + GapOverBanner;
  return {edge.y - GapUnderBoard, floor, edge.x};
}

Text* CreateFloatingLabel(Canvas& canvas, std::string_view name, std::string_view text, int size,
                          Color color, glm::vec2 at) {
  // The box height follows the font, 38.4 units for size 24; with wrapping off, long text stays on
  // one line.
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
