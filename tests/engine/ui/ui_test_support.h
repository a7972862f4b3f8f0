// Shared set-up for UI tests: an engine with a null renderer (540 × 960), a tap router and the
// UI, plus helpers that build canvases and rect objects in code.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/assets/sprite.h"
#include "engine/core/engine.h"
#include "engine/input/input_queue.h"
#include "engine/input/tap_router.h"
#include "engine/render/null_render_backend.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace orv::test {

// A UI object under `parent` with the given anchors, anchored position and size delta.
inline RectTransform* MakeRect(const char* name, Transform* parent,
                               glm::vec2 anchorMin = {0.5f, 0.5f},
                               glm::vec2 anchorMax = {0.5f, 0.5f}, glm::vec2 position = {0, 0},
                               glm::vec2 sizeDelta = {100, 100}, glm::vec2 pivot = {0.5f, 0.5f}) {
  RectTransform* rt = CreateUiObject(name, parent);
  rt->SetAnchorMin(anchorMin);
  rt->SetAnchorMax(anchorMax);
  rt->SetPivot(pivot);
  rt->SetSizeDelta(sizeDelta);
  rt->SetAnchoredPosition(position);
  return rt;
}

// A full-screen rect (anchors stretched over the parent).
inline RectTransform* MakeStretched(const char* name, Transform* parent) {
  return MakeRect(name, parent, {0, 0}, {1, 1}, {0, 0}, {0, 0});
}

inline std::shared_ptr<Sprite> UiSprite(int w, int h, std::uint8_t r, std::uint8_t g,
                                        std::uint8_t b, float ppu = 100,
                                        glm::vec4 border = {0, 0, 0, 0}) {
  Image img = Image::Blank(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = img.Pixel(x, y);
      p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
    }
  auto sprite = Sprite::FromImage(std::move(img), ppu);
  sprite->border = border;
  return sprite;
}

struct UiFixture {
  NullRenderBackend backend;  // the backend and the queue outlive the engine
  InputQueue queue;
  Engine engine;
  RenderSystem& render;
  TapRouter& router;
  UiSystem& ui;

  explicit UiFixture(int w = 540, int h = 960)
      : backend(w, h),
        engine(),
        render(InstallRenderSystem(engine, backend)),
        router(InstallTapRouter(engine, queue)),
        ui(InstallUi(engine)) {}

  // A root canvas; with a reference resolution, scaled by a CanvasScaler matching `match`.
  Canvas* MakeCanvas(const char* name = "Canvas", glm::vec2 reference = {0, 0}, float match = 0) {
    GameObject* go = GameObject::Create(name);
    auto* canvas = go->AddComponent<Canvas>();
    if (reference.x > 0) {
      auto* scaler = go->AddComponent<CanvasScaler>();
      scaler->referenceResolution = reference;
      scaler->matchWidthOrHeight = match;
    }
    ui.Refresh();
    return canvas;
  }

  void Frame(double dt = 1.0 / 60.0) { engine.Frame(dt); }
  void Frames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) engine.Frame(dt);
  }
};

}  // namespace orv::test
