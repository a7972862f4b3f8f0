// The warp: its timeline, what it leaves behind, its sprites, its sound and the flash overlay.
#include <algorithm>

#include "engine/assets/resources.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_image.h"
#include "tests/support/fx_scene.h"

namespace orv::test {
namespace {

class WarpTest : public FxScene {
 protected:
  int swaps = 0, finishes = 0;
  long swapFrame = -1, finishFrame = -1;
  bool warpingAtSwap = false, warpingAtFinish = true, bannerAtFinish = false;

  void SetUp() override {
    FxScene::SetUp();
    WriteChain({0, 100});
  }
  std::shared_ptr<AreaData> Area(int index) {
    return Areas::All()[static_cast<std::size_t>(index)];
  }
  void StartWarp(std::shared_ptr<AreaData> target) {
    fx()->Warp(
        target,
        [this] {
          ++swaps;
          swapFrame = Time::frameCount();
          warpingAtSwap = SpaceFX::Warping;
        },
        [this] {
          ++finishes;
          finishFrame = Time::frameCount();
          warpingAtFinish = SpaceFX::Warping;
          bannerAtFinish = GameObject::Find("Canvas/AreaBanner") != nullptr;
        });
  }
  GameObject* Flash() { return GameObject::Find("Canvas/Flash"); }
  std::vector<SpriteRenderer*> ActiveWithOrder(int order) {
    std::vector<SpriteRenderer*> out;
    for (SpriteRenderer* sr : ActiveFx())
      if (sr->sortingOrder == order) out.push_back(sr);
    return out;
  }
  // The warp's sprites with `order`, shown or asleep (taken from the pool, inactive at alpha 0).
  std::vector<SpriteRenderer*> InUseWithOrder(int order) {
    std::vector<SpriteRenderer*> out;
    Transform* host = fx()->transform();
    for (int i = 0; i < host->childCount(); ++i) {
      auto* sr = host->GetChild(i)->gameObject()->GetComponent<SpriteRenderer>();
      const bool idle = std::any_of(fx()->pool.begin(), fx()->pool.end(),
                                    [sr](const Ref<SpriteRenderer>& p) { return p.Get() == sr; });
      if (sr && !idle && sr->sortingOrder == order) out.push_back(sr);
    }
    return out;
  }
};

// With frames of 1/64 s, t reaches 1.05 in frame 68 (1.0625; 67 gives 1.046875) and 2.1 in
// frame 135 (2.109375).
TEST_F(WarpTest, SwapsOnceAtHalfTimeAndFinishesRestoringTheCameraAndTheBackground) {
  Boot();
  Frames(1);
  const float baseSize = camera()->orthographicSize;
  const long start = Time::frameCount();
  StartWarp(Area(1));
  EXPECT_TRUE(SpaceFX::Warping);
  float closest = baseSize;
  for (int i = 0; i < 200 && finishes == 0; ++i) {
    Frames(1);
    closest = std::min(closest, camera()->orthographicSize);
  }
  EXPECT_EQ(swaps, 1);
  EXPECT_EQ(swapFrame - start, 67);  // frame counts start at 0: the 68th frame after the call
  EXPECT_TRUE(warpingAtSwap);
  EXPECT_EQ(finishes, 1);
  EXPECT_EQ(finishFrame - start, 134);
  EXPECT_FALSE(warpingAtFinish);
  EXPECT_TRUE(bannerAtFinish);
  EXPECT_FALSE(SpaceFX::Warping);

  EXPECT_NEAR(closest, 0.82f * baseSize, 1e-3f);
  EXPECT_EQ(camera()->orthographicSize, baseSize);
  const AreaData& target = *Area(1);
  EXPECT_EQ(bg()->sprite.Get(), target.background.Get());
  EXPECT_EQ(bg()->transform()->localScale(), fx()->CoverScale(target.background.Get()));
  EXPECT_TRUE(bg()->enabled());
  EXPECT_EQ(bg()->color, target.backgroundTint);

  // Every pooled sprite is back, streaks included; the overlay goes at the end of the frame.
  EXPECT_TRUE(ActiveFx().empty());
  EXPECT_EQ(static_cast<int>(fx()->pool.size()), fx()->PooledCount());
  EXPECT_GT(fx()->PooledCount(), 100);
  Frames(1);
  EXPECT_EQ(Flash(), nullptr);
  Frames(200);
  EXPECT_EQ(swaps, 1);
  EXPECT_EQ(finishes, 1);
}

// The warp shows an area's large planet picture at the icon's size on screen, decoded ahead;
// a record without one shows the icon.
TEST_F(WarpTest, TheLargePlanetPictureIsShownAtTheIconsSizeOrTheIconStandsIn) {
  WritePicture("Planets/Warp/round", 1024, 1024);
  Write("Planets/Warp/round.meta.json", R"({"pixelsPerUnit": 400})");
  const char* pictures[] = {"sprite:Planets/Warp/round", nullptr};
  for (int i = 0; i < 2; ++i) {
    nlohmann::json area = {{"id", "a" + std::to_string(i + 1)},
                           {"order", i + 1},
                           {"requiredScore", 100 * (i + 1)},
                           {"icon", "sprite:Planets/round"}};
    if (pictures[i]) area["warpPlanet"] = pictures[i];
    WriteArea(area);
  }
  Boot();
  Frames(1);
  ASSERT_EQ(Areas::All().size(), 3u);
  const AreaData& large = *Area(1);
  ASSERT_TRUE(large.warpPlanet);
  EXPECT_FALSE(large.warpPlanet->pixelsLoaded());
  SpaceFX::PrepareWarp(large);
  // Decoded ahead on a worker: the warp's first draw takes the pixels from it.
  ASSERT_NE(Resources::Of(*engine).prefetch, nullptr);
  SpaceFX::UnprepareWarp(large);
  EXPECT_EQ(Resources::Of(*engine).prefetch, nullptr);  // a warp that does not come drops them
  EXPECT_FALSE(large.warpPlanet->pixelsLoaded());

  float shownWidth[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    SpaceFX::PrepareWarp(*Area(i + 1));
    StartWarp(Area(i + 1));
    ASSERT_EQ(InUseWithOrder(40).size(), 1u);
    SpriteRenderer* planet = InUseWithOrder(40)[0];
    EXPECT_EQ(planet->sprite.Get(), i == 0 ? large.warpPlanet.Get() : Area(i + 1)->icon.Get());
    Frames(54);  // the planet fully shown
    shownWidth[i] = planet->transform()->localScale().x * planet->sprite->boundsSize().x;
    for (int f = 0; f < 200 && SpaceFX::Warping; ++f) Frames(1);
    EXPECT_EQ(Resources::Of(*engine).prefetch, nullptr);  // what was decoded ahead is gone
  }
  EXPECT_FLOAT_EQ(shownWidth[0], shownWidth[1]);
}

TEST_F(WarpTest, StreaksCorePlanetAndBackgroundsFollowTheTimeline) {
  WriteArea({{"id", "a1"},
             {"order", 1},
             {"requiredScore", 100},
             {"icon", "sprite:Planets/round"},
             {"background", "sprite:Backgrounds/wide"},
             {"accentColor", "#3366FF"}});
  Boot();
  Frames(1);
  const float baseSize = camera()->orthographicSize;
  const glm::vec3 oldScale = bg()->transform()->localScale();
  StartWarp(Area(1));
  EXPECT_EQ(ActiveWithOrder(-10).size(), 3u);  // the first group of streaks
  // Planet, core and incoming background start invisible, so they sleep until they show.
  ASSERT_EQ(InUseWithOrder(40).size(), 1u);
  SpriteRenderer* planet = InUseWithOrder(40)[0];
  EXPECT_EQ(planet->sprite.Get(), Area(1)->icon.Get());
  EXPECT_EQ(planet->color.a, 0);
  ASSERT_EQ(InUseWithOrder(-21).size(), 1u);
  SpriteRenderer* incoming = InUseWithOrder(-21)[0];
  EXPECT_EQ(incoming->sprite.Get(), Area(1)->background.Get());
  EXPECT_EQ(incoming->transform()->position(), bg()->transform()->position());
  ASSERT_EQ(InUseWithOrder(-11).size(), 1u);
  SpriteRenderer* core = InUseWithOrder(-11)[0];
  for (SpriteRenderer* asleep : {planet, incoming, core})
    EXPECT_FALSE(asleep->gameObject()->activeSelf());

  Frames(54);  // t = 0.84375, u ≈ 0.4018: core near its largest, planet fully shown
  EXPECT_GT(ActiveWithOrder(-10).size(), 30u);
  for (SpriteRenderer* shown : {planet, incoming, core})
    EXPECT_TRUE(shown->gameObject()->activeSelf());
  EXPECT_TRUE(bg()->enabled());
  EXPECT_NEAR(core->transform()->localScale().x,
              1 + (2.2f * baseSize - 1) * std::sin(0.4018f / 0.8f * 3.14159265f), 0.01f);
  EXPECT_EQ(planet->color.a, 1);
  const float l = (0.84375f / 2.1f - 0.1f) * 2;
  EXPECT_NEAR(bg()->transform()->localScale().x, oldScale.x * (1 + 1.6f * l * l), 1e-3f);
  EXPECT_NEAR(bg()->color.a, 1 - l, 1e-4f);
  EXPECT_NEAR(incoming->color.a, (0.84375f / 2.1f - 0.3f) * 2, 1e-4f);
  ASSERT_NE(Flash(), nullptr);
  EXPECT_NEAR(Flash()->GetComponent<UiImage>()->color.a,
              0.9f * (1 - std::abs(0.84375f / 2.1f - 0.5f) / 0.12f), 1e-4f);

  Frames(50);  // t = 1.625, u ≈ 0.774: no more streaks are made, planet and flash gone
  const std::size_t streaks = ActiveWithOrder(-10).size();
  EXPECT_EQ(planet->color.a, 0);
  EXPECT_FALSE(planet->gameObject()->activeSelf());
  EXPECT_FALSE(bg()->enabled());  // invisible since the swap
  EXPECT_EQ(Flash()->GetComponent<UiImage>()->color.a, 0);
  EXPECT_NEAR(incoming->color.a, (1.625f / 2.1f - 0.3f) * 2, 1e-4f);
  Frames(1);
  EXPECT_LE(ActiveWithOrder(-10).size(), streaks);
}

// Through a whole warp, a sprite is drawn exactly while it can be seen: in-use pool sprites are
// active and the old background enabled just when their alpha is above 0.
TEST_F(WarpTest, EveryFrameDrawsWhatIsVisibleAndNothingTransparent) {
  Boot();
  Frames(1);
  StartWarp(Area(1));
  int frames = 0, backgroundOff = 0;
  for (; frames < 200 && finishes == 0; ++frames) {
    Frames(1);
    if (finishes) break;
    SCOPED_TRACE(frames);
    for (int order : {-21, -11, -10, 29, 30, 40})
      for (SpriteRenderer* sr : InUseWithOrder(order))
        ASSERT_EQ(sr->gameObject()->activeSelf(), sr->color.a > 0) << order;
    ASSERT_EQ(bg()->enabled(), bg()->color.a > 0);
    backgroundOff += !bg()->enabled();
  }
  EXPECT_GT(backgroundOff, 40);  // from the end of its fade to the finish
  EXPECT_TRUE(bg()->enabled());
}

TEST_F(WarpTest, AnAreaWithoutIconFliesTheGlowPast) {
  WriteArea({{"id", "a1"}, {"order", 1}, {"requiredScore", 100}});
  Boot();
  StartWarp(Area(1));
  ASSERT_EQ(InUseWithOrder(40).size(), 1u);
  EXPECT_EQ(InUseWithOrder(40)[0]->sprite.Get(), fx()->glow.Get());
}

// The open case: like applying the area's look, a warp to an area without a picture keeps the
// current one (fitted to the view) and takes the area's tint.
TEST_F(WarpTest, AnAreaWithoutBackgroundKeepsThePictureAndTakesItsTint) {
  WriteArea({{"id", "a1"}, {"order", 1}, {"requiredScore", 100}, {"backgroundTint", "#336699"}});
  Boot();
  const Sprite* before = bg()->sprite.Get();
  StartWarp(Area(1));
  FramesUntil([&] { return finishes > 0; });
  EXPECT_EQ(bg()->sprite.Get(), before);
  EXPECT_EQ(bg()->transform()->localScale(), fx()->CoverScale(before));
  EXPECT_EQ(bg()->color, Area(1)->backgroundTint);
}

TEST_F(WarpTest, PlaysTheWhooshOnlyWhenTheWarpClipIsMissing) {
  Boot();
  Sounds();
  StartWarp(Area(1));
  std::vector<std::string> sounds = Sounds();
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), "Whoosh@0.90"), sounds.end());
  FramesUntil([&] { return finishes > 0; });

  WriteSfx("sfx_warp");
  Sfx::ResetState();  // it remembers the earlier miss (the resource cache goes with the engine)
  Boot();
  Sounds();
  StartWarp(Area(1));
  sounds = Sounds();
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "Whoosh@0.90"), 0);
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "sfx_warp@1.00"), 1);
}

TEST_F(WarpTest, TheFlashTakesTapsDuringTheWarpAndTheBannerNever) {
  Boot();
  Frames(1);
  GameObject* play = GameObject::Find("Canvas/StartPanel/Play");
  ASSERT_NE(play, nullptr);
  EXPECT_TRUE(ClickObject(play));
  StartWarp(Area(1));
  ASSERT_NE(Flash(), nullptr);
  EXPECT_EQ(Flash()->transform()->GetSiblingIndex(),
            Flash()->transform()->parent()->childCount() - 1);
  Frames(10);
  EXPECT_FALSE(ClickObject(play));
  FramesUntil([&] { return finishes > 0; });
  Frames(1);
  ASSERT_NE(GameObject::Find("Canvas/AreaBanner"), nullptr);
  EXPECT_TRUE(ClickObject(play));
}

TEST_F(WarpTest, AReloadDuringAWarpLeavesNoWarpRunning) {
  Boot();
  StartWarp(Area(1));
  Frames(20);
  engine->LoadScene(0);
  Frames(1);
  EXPECT_FALSE(SpaceFX::Warping);
  Frames(200);
  EXPECT_EQ(swaps, 0);
  EXPECT_EQ(finishes, 0);
}

}  // namespace
}  // namespace orv::test
