// Two engines side by side in one process: each reaches only its own renderer, tap router, UI
// and world drawables, and either may go first.
#include <gtest/gtest.h>

#include <memory>

#include "engine/input/tap_area.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "tests/engine/ui/ui_test_support.h"

namespace orv::test {
namespace {

// A camera, `sprites` tappable sprites at the centre and one canvas, in `f`'s engine.
void Populate(UiFixture& f, int sprites) {
  EngineScope at(f.engine);
  GameObject* cam = GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform()->SetLocalPosition({0, 0, -10});
  cam->AddComponent<Camera>();
  for (int i = 0; i < sprites; ++i) {
    GameObject* go = GameObject::Create("Sprite");
    go->AddComponent<SpriteRenderer>()->sprite = UiSprite(100, 100, 255, 0, 0);
    go->AddComponent<TapArea>();
  }
  f.MakeCanvas();
}

TEST(EngineServices, TwoEnginesSideBySideNeverSeeEachOthersServices) {
  auto a = std::make_unique<UiFixture>();
  auto b = std::make_unique<UiFixture>();
  Populate(*a, 1);
  Populate(*b, 2);

  EXPECT_EQ(RenderSystem::Of(a->engine), &a->render);
  EXPECT_EQ(RenderSystem::Of(b->engine), &b->render);
  EXPECT_EQ(TapRouter::Of(a->engine), &a->router);
  EXPECT_EQ(TapRouter::Of(b->engine), &b->router);
  EXPECT_EQ(UiSystem::Of(a->engine), &a->ui);
  EXPECT_EQ(UiSystem::Of(b->engine), &b->ui);
  EXPECT_EQ(WorldDrawable::AttachedTo(a->engine).size(), 1u);
  EXPECT_EQ(WorldDrawable::AttachedTo(b->engine).size(), 2u);
  EXPECT_EQ(a->ui.SortedCanvases().size(), 1u);
  EXPECT_EQ(b->ui.SortedCanvases().size(), 1u);

  // Frames interleave; each draws and routes only its own world.
  a->router.TapAt({270, 480});
  a->Frame();
  b->Frame();
  EXPECT_EQ(a->render.stats().quads, 1u);
  EXPECT_EQ(b->render.stats().quads, 2u);
  EXPECT_EQ(a->router.stats().worldTaps, 1);
  EXPECT_EQ(b->router.stats().worldTaps, 0);

  // The older engine goes first: the younger one keeps its services and stays the one at hand.
  a.reset();
  EXPECT_EQ(Engine::Current(), &b->engine);
  b->router.TapAt({270, 480});
  b->Frame();
  EXPECT_EQ(b->render.stats().quads, 2u);
  EXPECT_EQ(b->router.stats().worldTaps, 1);
  b.reset();
  EXPECT_EQ(Engine::Current(), nullptr);
}

}  // namespace
}  // namespace orv::test
