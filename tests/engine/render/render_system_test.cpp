/*
 * Each test builds a small scene, runs a frame through the engine and then checks what the null
 * backend recorded: vertices, draw calls, uploads, clear colour. Scene changes reach those records
 * only with the next Frame(), so every step is change, Frame(), check. Draw order is read from the
 * red channel: Tag() puts a number into a renderer's colour and QuadTags() reads it back from the
 * first vertex of each quad. Overlays, capture and repeated installation are checked on the same
 * fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/instantiate.h"
#include "render_test_support.h"

namespace orv::test {
namespace {

// The red channel of each drawn quad, in draw order (4 vertices a quad).
std::vector<int> QuadTags(const NullRenderBackend& b) {
  std::vector<int> tags;
  for (std::size_t i = 0; i < b.vertices().size(); i += 4) tags.push_back(b.vertices()[i].r);
  return tags;
}

// Red n/255 comes back as the byte n in the vertices, so a renderer given Tag(4) shows up as 4 in
// QuadTags().
Color Tag(int n) { return Color(n / 255.0f, 1, 1, 1); }

TEST(RenderSystem, SortsBySortingOrderThenFartherZThenCreation) {
  RenderFixture f;
  MakeMainCamera();
  auto sprite = SolidSprite(10, 10, 255, 255, 255);
  MakeSpriteObject("A", sprite, {0, 0, 0}, 1, Tag(1));
  MakeSpriteObject("B", sprite, {0, 0, 0}, 0, Tag(2));
  MakeSpriteObject("C", sprite, {0, 0, 5}, 0, Tag(3));    // farther: before B and D
  MakeSpriteObject("D", sprite, {0, 0, 0}, 0, Tag(4));    // ties B, created later
  MakeSpriteObject("E", sprite, {0, 0, -2}, -3, Tag(5));  // lowest order, though nearest
  f.Frame();
  // Order −3 puts 5 first and order 1 puts 1 last. The three at order 0 go by z, so 3 (z 5) leads,
  // and 2 and 4, both at z 0, follow in creation order.
  EXPECT_EQ(QuadTags(f.backend), (std::vector<int>{5, 3, 2, 4, 1}));
  EXPECT_EQ(f.backend.drawCalls().size(), 1u);  // one texture: one batch

  // A copy is newer than everything, so it draws last among its equals.
  GameObject* copy = Instantiate(GameObject::Find("B"));
  // The copy starts with B's tag 2, so it needs its own to be told apart. It lands after D (4) but
  // before A (1), because sorting order outweighs age.
  copy->GetComponent<SpriteRenderer>()->color = Tag(6);
  f.Frame();
  EXPECT_EQ(QuadTags(f.backend), (std::vector<int>{5, 3, 2, 4, 6, 1}));
}

TEST(RenderSystem, ClearsWithTheMainCameraColourAndDrawsNoWorldWithoutOne) {
  RenderFixture f;
  MakeSpriteObject("A", SolidSprite(4, 4, 255, 0, 0), {0, 0, 0});
  f.Frame();
  EXPECT_EQ(f.backend.clearColor(), Black);
  EXPECT_TRUE(f.backend.drawCalls().empty());
  Camera* cam = MakeMainCamera();
  cam->backgroundColor = {0.1f, 0.2f, 0.3f, 1};
  f.Frame();
  EXPECT_EQ(f.backend.clearColor(), cam->backgroundColor);
  EXPECT_EQ(f.backend.drawCalls().size(), 1u);
  // The frame without a camera counts too: it still clears, to black, and ends.
  EXPECT_EQ(f.backend.framesEnded(), 2);
}

TEST(RenderSystem, PlacesTheSpriteRectByPivotThroughTheTransform) {
  RenderFixture f;  // 540 × 960, size 5: 96 pixels a world unit
  MakeMainCamera(5, {0, 0, -10});
  // 100 × 50 pixels at 100 per unit: 1 × 0.5 units, pivot at its bottom-left corner.
  SpriteRenderer* r =
      MakeSpriteObject("A", SolidSprite(100, 50, 255, 0, 0, 100, {0, 0}), {1, 2, 0});
  f.Frame();
  const auto& v = f.backend.vertices();
  ASSERT_EQ(v.size(), 4u);
  struct Corner {
    float x, y, u, v;
  };
  // The screen centre (270, 480) is world (0, 0), so the pivot at (1, 2) lands at 270 + 96 = 366
  // and 480 − 192 = 288. The sprite spans 96 × 48 pixels from there. Output y grows downwards, so
  // the bottom corners come first with y 288 and v 1, and the top ones have y 240 and v 0.
  const Corner expected[4] = {
      {366, 288, 0, 1}, {462, 288, 1, 1}, {462, 240, 1, 0}, {366, 240, 0, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(v[i].x, expected[i].x, 1e-3) << i;
    EXPECT_NEAR(v[i].y, expected[i].y, 1e-3) << i;
    EXPECT_EQ(v[i].u, expected[i].u) << i;
    EXPECT_EQ(v[i].v, expected[i].v) << i;
  }

  // Turned 90° counter-clockwise and scaled ×2 under a moved parent, flipped on both axes.
  GameObject* parent = GameObject::Create("P");
  parent->transform()->SetLocalPosition({-1, 0, 0});
  r->transform()->SetParent(parent->transform(), false);
  r->transform()->SetLocalPosition({0, 0, 0});
  r->transform()->SetLocalRotation(90);
  // Scale acts first, then the turn, then the parent's offset: local (1, 0.5) becomes (2, 1), then
  // (−1, 2), then (−2, 2).
  r->transform()->SetLocalScale({2, 2, 1});
  r->flipX = r->flipY = true;
  // v refers to the backend's own list, so after this frame it reads the new corners.
  f.Frame();
  // Local (1, 0) → world (−1, 2): pixel (174, 288); local (1, 0.5) → world (−2, 2): (78, 288).
  EXPECT_NEAR(v[1].x, 174, 1e-3);
  EXPECT_NEAR(v[1].y, 288, 1e-3);
  EXPECT_NEAR(v[2].x, 78, 1e-3);
  EXPECT_NEAR(v[2].y, 288, 1e-3);
  // Flipping swaps the texture coordinates and leaves the corners where they are: corner 0 had (0,
  // 1) and now has (1, 0).
  EXPECT_EQ(v[0].u, 1);  // flipped
  EXPECT_EQ(v[0].v, 0);
}

TEST(RenderSystem, DrawsOnlyEnabledRenderersOnActiveObjects) {
  RenderFixture f;
  MakeMainCamera();
  auto sprite = SolidSprite(8, 8, 255, 255, 255);
  SpriteRenderer* a = MakeSpriteObject("A", sprite, {0, 0, 0}, 0, Tag(1));
  SpriteRenderer* b = MakeSpriteObject("B", sprite, {0, 0, 0}, 0, Tag(2));
  SpriteRenderer* none = MakeSpriteObject("None", nullptr, {0, 0, 0}, 0, Tag(3));
  (void)none;
  a->SetEnabled(false);
  f.Frame();
  // Tag 3 is missing as well: a renderer without a sprite adds no quad.
  EXPECT_EQ(QuadTags(f.backend), (std::vector<int>{2}));
  b->gameObject()->SetActive(false);
  a->SetEnabled(true);
  f.Frame();
  EXPECT_EQ(QuadTags(f.backend), (std::vector<int>{1}));
  Destroy(a->gameObject());
  f.Frame();  // gone at the end of this frame's updates, before drawing
  EXPECT_TRUE(f.backend.vertices().empty());
}

// All but Far sit on the same spot, so R3 can't join the first red call without slipping under B1.
// The view reaches about 2.8 units to each side (270 / 96), which leaves Far at x 50 well outside.
TEST(RenderSystem, BatchesByTextureUploadsOnceAndCullsOffscreenQuads) {
  RenderFixture f;
  MakeMainCamera();
  auto red = SolidSprite(8, 8, 255, 0, 0);
  auto blue = SolidSprite(8, 8, 0, 0, 255);
  MakeSpriteObject("R1", red, {0, 0, 0}, 0);
  MakeSpriteObject("R2", red, {0, 0, 0}, 1);
  MakeSpriteObject("B1", blue, {0, 0, 0}, 2);
  MakeSpriteObject("R3", red, {0, 0, 0}, 3);
  MakeSpriteObject("Far", red, {50, 0, 0}, 4);  // off screen
  f.Frame();
  f.Frame();
  const auto& calls = f.backend.drawCalls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].textureKey, red->textureKey());
  // R1 and R2 together: two quads of 4 vertices and 6 indices.
  EXPECT_EQ(calls[0].vertexCount, 8u);
  EXPECT_EQ(calls[0].indexCount, 12u);
  EXPECT_EQ(calls[1].textureKey, blue->textureKey());
  EXPECT_EQ(calls[2].textureKey, red->textureKey());
  // Two frames have run, yet this is 1: the count covers one frame, while the 2 uploads below
  // cover both.
  EXPECT_EQ(f.system.stats().culled, 1u);
  EXPECT_EQ(f.backend.uploads(), 2);
}

// Logs its name and the frame size at each draw, and sends one clipped, untextured triangle so
// that the backend has a call to show for it. The log belongs to the test.
struct RecordingOverlay : OverlayPass {
  std::string name;
  std::vector<std::string>* log;
  RecordingOverlay(std::string n, std::vector<std::string>* l) : name(std::move(n)), log(l) {}
  void Draw(RenderBackend& backend, const OverlayFrame& frame) override {
    const PixelRect clip{1, 2, 3, 4};
    backend.SetClip(&clip);
    const RenderVertex tri[3] = {{1, 2}, {4, 2}, {1, 6}};
    backend.DrawTriangles(NoTexture, tri, {});
    log->push_back(name + ":" + std::to_string(frame.width) + "x" + std::to_string(frame.height));
  }
};

TEST(RenderSystem, OverlaysDrawAfterTheWorldInTheOrderAdded) {
  RenderFixture f(300, 400);
  MakeMainCamera();
  MakeSpriteObject("A", SolidSprite(8, 8, 255, 0, 0), {0, 0, 0});
  std::vector<std::string> log;
  RecordingOverlay first("first", &log), second("second", &log);
  ASSERT_EQ(RenderSystem::Of(f.engine), &f.system);
  f.system.AddOverlay(&first);
  f.system.AddOverlay(&second);
  f.system.AddOverlay(&first);  // no double registration
  f.Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"first:300x400", "second:300x400"}));
  const auto& calls = f.backend.drawCalls();
  ASSERT_EQ(calls.size(), 2u);             // the overlays' alike draws go as one
  EXPECT_NE(calls[0].texture, NoTexture);  // the world first, unclipped
  EXPECT_FALSE(calls[0].clip.has_value());
  EXPECT_TRUE(calls[1].clip.has_value());
  // Three vertices from each overlay, joined because clip and texture are the same.
  EXPECT_EQ(calls[1].vertexCount, 6u);
  f.system.RemoveOverlay(&first);
  log.clear();
  f.Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"second:300x400"}));
}

TEST(RenderSystem, CaptureReadsBackWhatTheBackendShows) {
  RenderFixture f(20, 30);
  MakeMainCamera()->backgroundColor = {1, 0, 0, 1};
  Image shot;
  // No Frame() has run before this, so Capture has to draw the scene itself for the camera's red
  // to appear.
  ASSERT_TRUE(f.system.Capture(shot));
  EXPECT_EQ(shot.width, 20);
  EXPECT_EQ(shot.height, 30);
  EXPECT_EQ(shot.Pixel(19, 29)[0], 255);
  EXPECT_EQ(shot.Pixel(19, 29)[1], 0);
}

TEST(RenderSystem, InstallingTwiceKeepsTheFirst) {
  RenderFixture f;
  NullRenderBackend other;
  RenderSystem& again = InstallRenderSystem(f.engine, other);
  EXPECT_EQ(&again, &f.system);
}

}  // namespace
}  // namespace orv::test
