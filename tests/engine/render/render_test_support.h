// Shared set-up for render tests: an engine, a null backend of a given size, a main camera.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/assets/sprite.h"
#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/null_render_backend.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_renderer.h"

namespace orv::test {

// An opaque sprite of one colour, w / ppu by h / ppu world units in size: 100 × 50 at 100 gives 1
// × 0.5. Give several objects the same sprite when they should share a texture.
inline std::shared_ptr<Sprite> SolidSprite(int w, int h, std::uint8_t r, std::uint8_t g,
                                           std::uint8_t b, float ppu = 100,
                                           glm::vec2 pivot = {0.5f, 0.5f}) {
  Image img = Image::Blank(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = img.Pixel(x, y);
      p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
    }
  return Sprite::FromImage(std::move(img), ppu, pivot);
}

// orthoSize is half the visible height, so 5 shows 10 units. From z −10 the camera looks towards
// larger z, which therefore counts as farther.
inline Camera* MakeMainCamera(float orthoSize = 5, glm::vec3 position = {0, 0, -10}) {
  GameObject* go = GameObject::Create("Main Camera");
  go->SetTag("MainCamera");
  go->transform()->SetLocalPosition(position);
  auto* camera = go->AddComponent<Camera>();
  camera->orthographicSize = orthoSize;
  return camera;
}

// The object has no parent, so position is also its world position. A null sprite is allowed and
// draws nothing.
inline SpriteRenderer* MakeSpriteObject(const char* name, std::shared_ptr<Sprite> sprite,
                                        glm::vec3 position, int sortingOrder = 0,
                                        Color color = White) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetLocalPosition(position);
  auto* r = go->AddComponent<SpriteRenderer>();
  r->sprite = std::move(sprite);
  r->sortingOrder = sortingOrder;
  r->color = color;
  return r;
}

// Members initialise in the order declared, so engine and backend must stay above system, whose
// initialiser uses both. Create the fixture before any scene object.
struct RenderFixture {
  Engine engine;
  NullRenderBackend backend;
  RenderSystem& system;
  explicit RenderFixture(int w = 540, int h = 960)
      : backend(w, h), system(InstallRenderSystem(engine, backend)) {}
  void Frame() { engine.Frame(1.0 / 60.0); }
};

}  // namespace orv::test
