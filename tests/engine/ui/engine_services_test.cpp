// Two engines side by side in one process: each reaches only its own renderer, tap router, UI,
// world drawables, content folder and resource cache, prefs, screen and app signals, and either
// may go first; an object belongs to the engine it was made in.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/assets/resources.h"
#include "engine/assets/sprite.h"
#include "engine/input/app_signals.h"
#include "engine/input/tap_area.h"
#include "engine/prefs/player_prefs.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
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
  auto b = std::make_unique<UiFixture>(1080, 1920);  // its backend resizes only its own screen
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

  // Content folder, resource cache, prefs store and screen, set through the static facades
  // with one engine at hand, are that engine's alone.
  PrefStore storeA;  // in memory; outlives both engines
  std::shared_ptr<Sprite> glowA;
  {
    EngineScope at(a->engine);
    Resources::SetContentRoot(ORVANTA_CONTENT_DIR);
    glowA = Resources::Load<Sprite>("FX/Glow");
    PlayerPrefs::SetStore(&storeA);
    PlayerPrefs::SetInt("best", 7);
    Screen::SetSafeArea({0, 40, 540, 880});
  }
  ASSERT_NE(glowA, nullptr);
  {
    EngineScope at(b->engine);
    EXPECT_EQ(Resources::ContentRoot(), "content");
    // An empty folder of b's own, so the check holds whatever the working directory holds.
    const auto empty = std::filesystem::temp_directory_path() /
                       ("orv-services-empty-" + std::to_string(::getpid()));
    std::filesystem::create_directories(empty);
    Resources::SetContentRoot(empty);
    EXPECT_EQ(Resources::Load<Sprite>("FX/Glow"), nullptr);  // not in b's folder, nor its cache
    std::filesystem::remove_all(empty);
    EXPECT_EQ(&PlayerPrefs::Store(), &PlayerPrefs::Of(b->engine).Store());
    EXPECT_FALSE(PlayerPrefs::HasKey("best"));
    PlayerPrefs::SetInt("best", 9);
    EXPECT_EQ(Screen::width(), 1080);
    EXPECT_EQ(Screen::safeArea(), (ScreenRect{0, 0, 1080, 1920}));
  }
  EXPECT_EQ(storeA.GetInt("best"), 7);
  EXPECT_EQ(Screen::Of(a->engine).width(), 540);
  EXPECT_EQ(Screen::Of(a->engine).safeArea(), (ScreenRect{0, 40, 540, 880}));
  EXPECT_EQ(Screen::Of(b->engine).height(), 1920);
  EXPECT_EQ(Resources::Of(a->engine).root, ORVANTA_CONTENT_DIR);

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
  b->router.TapAt({540, 960});
  b->Frame();
  EXPECT_EQ(b->render.stats().quads, 2u);
  EXPECT_EQ(b->router.stats().worldTaps, 1);
  EXPECT_EQ(PlayerPrefs::GetInt("best"), 9);
  EXPECT_EQ(Screen::width(), 1080);
  b.reset();
  EXPECT_EQ(Engine::Current(), nullptr);
}

// With the younger engine at hand, objects made under the older one's objects are the older
// one's, and so are the services their components join when they are enabled.
TEST(EngineServices, AnObjectBelongsToItsParentsEngineWhicheverEngineIsAtHand) {
  auto a = std::make_unique<UiFixture>();
  auto b = std::make_unique<UiFixture>();
  ASSERT_EQ(Engine::Current(), &b->engine);
  Canvas* canvasA = [&] {
    EngineScope at(a->engine);
    return a->MakeCanvas();
  }();
  EXPECT_EQ(canvasA->gameObject()->engine(), &a->engine);

  GameObject* panel = GameObject::Create("Panel", canvasA->transform());
  EXPECT_EQ(panel->engine(), &a->engine);
  GameObject* sprite = GameObject::Create("Sprite", panel->transform());
  sprite->AddComponent<SpriteRenderer>()->sprite = UiSprite(10, 10, 255, 0, 0);
  // The canvas leaves and rejoins a's UI, not b's.
  canvasA->gameObject()->SetActive(false);
  EXPECT_EQ(a->ui.SortedCanvases().size(), 0u);
  canvasA->gameObject()->SetActive(true);
  EXPECT_EQ(a->ui.SortedCanvases().size(), 1u);
  EXPECT_EQ(b->ui.SortedCanvases().size(), 0u);
  EXPECT_EQ(WorldDrawable::AttachedTo(a->engine).size(), 1u);
  EXPECT_EQ(WorldDrawable::AttachedTo(b->engine).size(), 0u);
  // A root made with nothing to go by is the engine at hand's.
  EXPECT_EQ(GameObject::Create("Root")->engine(), &b->engine);

  // Each engine's app signals are its own.
  AppSignals::Of(a->engine).PushBack();
  AppSignals::Of(a->engine).SetFocused(false);
  EXPECT_FALSE(AppSignals::Of(b->engine).TakeBack());
  EXPECT_TRUE(AppSignals::Of(b->engine).focused());
  EXPECT_TRUE(AppSignals::Of(a->engine).TakeBack());

  // Disabling reaches the object's engine too.
  panel->SetActive(false);
  EXPECT_EQ(WorldDrawable::AttachedTo(a->engine).size(), 0u);
}

}  // namespace
}  // namespace orv::test
