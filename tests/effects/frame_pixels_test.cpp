// The real game scene through the headless GL renderer: the start panel, the star map, a frame
// of play and frames across a warp come out pixel for pixel the same as the plain way of drawing
// them (every draw its own call, in the order made, every picture blended) when batched (draws
// grouped by texture, unseen ones dropped) and with opaque pictures drawn without blending; and,
// but for rounding, the same with every picture in a texture of its own rather than small ones
// on shared pages, and with each picture drawn as its whole quad rather than only where it can
// show. Showing the world's unchanged start from the layer changes no pixel either, also in
// frames where something in that start changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "areas/area_selector_ui.h"
#include "areas/areas.h"
#include "core/circle.h"
#include "core/game_manager.h"
#include "effects/space_fx.h"
#include "engine/assets/resources.h"
#include "engine/assets/scene_file.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"
#include "engine/prefs/pref_store.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/render/sdl_render_backend.h"

namespace orv::test {
namespace {

class FramePixels : public ::testing::Test {
 protected:
  PrefStore store;  // in memory
  std::unique_ptr<SdlRenderBackend> gl;
  std::unique_ptr<Engine> engine;
  RenderSystem* render = nullptr;
  std::size_t layered = 0;  // world draws the last compared game frame showed from the layer

  void SetUp() override {
    gl = SdlRenderBackend::Create({.headless = true, .width = 360, .height = 640});
    if (!gl || gl->software()) GTEST_SKIP() << "no headless GL renderer";
    engine = std::make_unique<Engine>();
    PlayerPrefs::Of(*engine).SetStore(&store);
    Resources::Of(*engine).root = ORVANTA_CONTENT_DIR;
    render = &InstallRenderSystem(*engine, *gl);
    engine->AddScene("Game", SceneFromFile("Scenes/Game"));
    engine->random().Seed(5);
    engine->LoadSceneNow(0);
  }
  void TearDown() override {
    engine.reset();  // its store and cache go with it
    gl.reset();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->Frame(1.0 / 60);
  }
  // Pixels of `a` that differ from `b`, and the largest difference in any channel.
  static std::pair<std::size_t, int> Compare(const Image& a, const Image& b) {
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    std::size_t differing = 0;
    int largest = 0;
    for (std::size_t i = 0; i < a.rgba.size() && i < b.rgba.size(); i += 4) {
      int d = 0;
      for (std::size_t c = 0; c < 4; ++c) d = std::max(d, std::abs(a.rgba[i + c] - b.rgba[i + c]));
      differing += d > 0 ? 1 : 0;
      largest = std::max(largest, d);
    }
    return {differing, largest};
  }
  // The current state drawn without the layer must give `shot` exactly.
  void ExpectSameAsUnlayered(const Image& shot) {
    Image unlayered;
    render->SetLayerCache(false);
    EXPECT_TRUE(render->Capture(unlayered));
    render->SetLayerCache(true);
    const auto [differing, worst] = Compare(shot, unlayered);
    EXPECT_EQ(differing, 0u) << "the layer changed pixels, by up to " << worst;
  }
  // The current state drawn four ways: as the game draws it; call by call with every picture
  // blended (the same pixels exactly); that with every picture in a texture of its own; and
  // that with every picture drawn as its whole quad. A picture on a shared page, or a trimmed
  // quad, samples the same texels, but its texture coordinates are rounded at another magnitude
  // or interpolated over other triangles, so a filtered sample may land one level apart: a few
  // pixels, one level at most (two where two trimmed layers meet). Returns the calls the game's
  // frame took.
  std::size_t ExpectSamePicture(const std::string& what) {
    SCOPED_TRACE(what);
    Image batched, plain, own, whole;
    render->SetBatching(true);
    EXPECT_TRUE(render->Capture(batched));
    const std::size_t calls = render->stats().drawCalls;
    layered = render->stats().layered;
    ExpectSameAsUnlayered(batched);
    render->SetBatching(false);
    gl->SetOpaqueWithoutBlending(false);
    EXPECT_TRUE(render->Capture(plain));
    const std::size_t plainCalls = render->stats().drawCalls;
    gl->SetTexturePages(false);
    EXPECT_TRUE(render->Capture(own));
    render->SetTrimming(false);
    EXPECT_TRUE(render->Capture(whole));
    render->SetTrimming(true);
    render->SetBatching(true);
    gl->SetOpaqueWithoutBlending(true);
    gl->SetTexturePages(true);
    const auto [differing, worst] = Compare(batched, plain);
    EXPECT_EQ(differing, 0u) << "pixels differ, by up to " << worst;
    const auto [moved, most] = Compare(plain, own);
    EXPECT_LE(most, 1) << "shared pages changed the picture";
    EXPECT_LE(moved, plain.rgba.size() / 4 / 2000) << "shared pages changed many pixels";
    const auto [untrimmed, largest] = Compare(own, whole);
    EXPECT_LE(largest, 2) << "trimmed quads changed the picture";
    EXPECT_LE(untrimmed, plain.rgba.size() / 4 / 2000) << "trimmed quads changed many pixels";
    EXPECT_LT(calls, plainCalls);
    return calls;
  }
};

TEST_F(FramePixels, PlayAndWarpFramesAreTheSameBatchedAsDrawnCallByCall) {
  Frames(2);
  ExpectSamePicture("start panel");
  // The star map: cards in a masked, clipped scroll view over the start panel.
  AreaSelectorUI* map = FindObjectOfType<AreaSelectorUI>();
  ASSERT_NE(map, nullptr);
  map->OpenPanel();
  Frames(30);
  ExpectSamePicture("star map");
  map->ClosePanel();
  Frames(30);
  GameManager* gm = FindObjectOfType<GameManager>();
  ASSERT_NE(gm, nullptr);
  gm->StartButton();
  Frames(30);
  ExpectSamePicture("play");
  EXPECT_GT(layered, 0u) << "steady play should show its background and board from the layer";

  SpaceFX* fx = SpaceFX::Instance();
  ASSERT_NE(fx, nullptr);
  ASSERT_GE(Areas::All().size(), 2u);
  fx->Warp(Areas::All()[1], nullptr, nullptr);
  // Streaks and core, the old background growing, the flash at the swap, the new one settling.
  int done = 0;
  for (int frame : {10, 30, 63, 80, 110}) {
    Frames(frame - done);
    done = frame;
    ASSERT_TRUE(SpaceFX::Warping);
    ExpectSamePicture("warp frame " + std::to_string(frame));
  }
  // Everything moves in a warp: its layer, long unused, is freed, and comes back after it.
  EXPECT_EQ(gl->LayerBytes(), 0u);
  while (SpaceFX::Warping) Frames(1);
  Frames(30);
  ExpectSamePicture("after the warp");
  EXPECT_GT(layered, 0u);
  EXPECT_EQ(gl->LayerBytes(), std::size_t{360} * 640 * 4);
}

// Frames in which the start of the world changes under the layer: a piece lands on the board
// (the circle pulses) and the screen changes size. Every frame, as the game draws it, must be
// the one drawn without the layer. A piece landing is mended in the layer around the circle,
// so every one of those frames still shows it; after a resize it comes back once things are
// still.
TEST_F(FramePixels, FramesWhoseBoardChangesAreTheSameWithTheLayer) {
  Frames(2);
  GameManager* gm = FindObjectOfType<GameManager>();
  ASSERT_NE(gm, nullptr);
  gm->StartButton();
  Frames(30);
  int shown = 0, redrawn = 0, mended = 0;
  std::size_t largestMend = 0;
  auto step = [&](int frames, const std::string& what) {
    for (int i = 0; i < frames; ++i) {
      SCOPED_TRACE(what + ", frame " + std::to_string(i));
      Frames(1);
      shown += render->stats().layered > 0 ? 1 : 0;
      redrawn += render->stats().layerDrawn ? 1 : 0;
      mended += render->stats().layerRepaired > 0 ? 1 : 0;
      largestMend = std::max(largestMend, render->stats().layerRepaired);
      Image shot;  // the frame drawn again as it is: the layer as the frame left it
      ASSERT_TRUE(render->Capture(shot));
      redrawn += render->stats().layerDrawn ? 1 : 0;
      ExpectSameAsUnlayered(shot);
    }
  };
  step(3, "steady");
  EXPECT_GT(shown, 0);
  GameObject* board = GameObject::Find("/Board/Circle1");
  ASSERT_NE(board, nullptr);
  board->GetComponent<Circle>()->OnTap();
  redrawn = shown = 0;
  step(90, "a piece lands");
  EXPECT_EQ(shown, 90) << "a piece landing should be mended in the layer, not drop it";
  EXPECT_EQ(redrawn, 0);
  EXPECT_GT(mended, 0);
  // Around the one circle that changed, not the whole board its draws are sorted among.
  EXPECT_LT(largestMend, std::size_t{360} * 640 / 12);
  gl->Resize(300, 560);
  redrawn = 0;
  step(20, "a smaller screen");
  EXPECT_GT(redrawn, 0);
  Image shot;
  ASSERT_TRUE(render->Capture(shot));
  EXPECT_EQ(shot.width, 300);
  EXPECT_EQ(shot.height, 560);
}

}  // namespace
}  // namespace orv::test
