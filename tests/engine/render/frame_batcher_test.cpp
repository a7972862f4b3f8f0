// The frame batcher: unseen draws dropped, textures grouped where no overlap forbids it,
// overlapping draws kept in order, clips kept apart, held draws sent before a texture goes.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/frame_batcher.h"
#include "engine/render/null_render_backend.h"

namespace orv::test {
namespace {

struct Quad {
  RenderVertex v[4];
};

// A w × h quad at (x, y) whose red channel tags it.
Quad At(float x, float y, std::uint8_t tag, std::uint8_t alpha = 255, float w = 10, float h = 10) {
  Quad q;
  const float xs[4] = {x, x + w, x + w, x}, ys[4] = {y + h, y + h, y, y};
  for (int i = 0; i < 4; ++i) q.v[i] = {xs[i], ys[i], tag, 0, 0, alpha, 0, 0};
  return q;
}

const int QuadIndices[6] = {0, 1, 2, 0, 2, 3};

struct Fixture {
  NullRenderBackend target{200, 100};
  FrameBatcher batcher{target};
  TextureId a, b;
  Fixture() {
    Image img = Image::Blank(2, 2);
    a = target.TextureFor(1, img);
    b = target.TextureFor(2, img);
    batcher.BeginFrame(Black);
  }
  void Draw(TextureId t, const Quad& q) { batcher.DrawTriangles(t, q.v, QuadIndices); }
  // Texture and the tags of its quads, per call sent.
  std::vector<std::pair<TextureId, std::vector<int>>> Calls() {
    std::vector<std::pair<TextureId, std::vector<int>>> out;
    for (const auto& call : target.drawCalls()) {
      std::vector<int> tags;
      for (std::size_t i = 0; i < call.vertexCount; i += 4)
        tags.push_back(target.vertices()[call.firstVertex + i].r);
      out.emplace_back(call.texture, tags);
    }
    return out;
  }
};

using Calls = std::vector<std::pair<TextureId, std::vector<int>>>;

TEST(FrameBatcher, GroupsTexturesOfApartDrawsAndKeepsOverlappingOnesInOrder) {
  Fixture f;
  // Two rows of alternating textures: apart within the row, the second row on the first.
  for (int i = 0; i < 4; ++i) f.Draw(i % 2 ? f.b : f.a, At(20.0f * i, 0, 1 + i));
  for (int i = 0; i < 4; ++i) f.Draw(i % 2 ? f.a : f.b, At(20.0f * i + 5, 5, 5 + i));
  f.batcher.EndFrame();
  // Row one: a {1, 3}, b {2, 4}. Row two: quad 5 (b) overlaps quad 1 (a, in the first batch)
  // only, so it joins b's batch; 6 (a) overlaps 2 (b), which comes after a's batch: a new batch.
  EXPECT_EQ(f.Calls(), (Calls{{f.a, {1, 3}}, {f.b, {2, 4, 5, 7}}, {f.a, {6, 8}}}));
  EXPECT_EQ(f.batcher.callsSent(), 3u);

  // Every quad on top of the one before: nothing may move.
  f.batcher.BeginFrame(Black);
  for (int i = 0; i < 4; ++i) f.Draw(i % 2 ? f.b : f.a, At(2.0f * i, 0, 1 + i));
  f.batcher.EndFrame();
  EXPECT_EQ(f.Calls(), (Calls{{f.a, {1}}, {f.b, {2}}, {f.a, {3}}, {f.b, {4}}}));
}

TEST(FrameBatcher, DropsDrawsThatCannotBeSeen) {
  Fixture f;
  f.Draw(f.a, At(0, 0, 1, 0));   // alpha 0
  f.Draw(f.a, At(300, 0, 2));    // right of the output
  f.Draw(f.a, At(-50, -50, 3));  // above and left
  f.Draw(f.a, At(190, 90, 4));   // partly inside: kept
  const PixelRect clip{0, 0, 50, 50};
  f.batcher.SetClip(&clip);
  f.Draw(f.a, At(60, 60, 5));  // outside the clip
  f.Draw(f.a, At(40, 40, 6));  // partly inside it
  f.batcher.SetClip(nullptr);
  f.Draw(f.b, At(80, 10, 7, 1));  // faint, but not zero
  f.batcher.EndFrame();
  EXPECT_EQ(f.Calls(), (Calls{{f.a, {4}}, {f.a, {6}}, {f.b, {7}}}));
  EXPECT_EQ(f.batcher.drawsDropped(), 4u);
  ASSERT_EQ(f.target.drawCalls().size(), 3u);
  EXPECT_FALSE(f.target.drawCalls()[0].clip.has_value());
  ASSERT_TRUE(f.target.drawCalls()[1].clip.has_value());
  EXPECT_EQ(f.target.drawCalls()[1].clip->width, 50);
  EXPECT_FALSE(f.target.drawCalls()[2].clip.has_value());
}

TEST(FrameBatcher, UnindexedDrawsAndIndicesAreRebasedIntoOneCall) {
  Fixture f;
  f.Draw(f.a, At(0, 0, 1));
  const Quad q = At(50, 0, 2);
  const RenderVertex tris[6] = {q.v[0], q.v[1], q.v[2], q.v[0], q.v[2], q.v[3]};
  f.batcher.DrawTriangles(f.a, tris, {});
  f.batcher.EndFrame();
  ASSERT_EQ(f.target.drawCalls().size(), 1u);
  EXPECT_EQ(f.target.drawCalls()[0].vertexCount, 10u);
  const std::vector<int> expected{0, 1, 2, 0, 2, 3, 4, 5, 6, 7, 8, 9};
  EXPECT_EQ(f.target.indices(), expected);
}

TEST(FrameBatcher, SendsHeldDrawsBeforeATextureIsReleasedAndCallByCallWhenOff) {
  Fixture f;
  f.Draw(f.a, At(0, 0, 1));
  f.batcher.ReleaseTexture(2);
  EXPECT_EQ(f.target.drawCalls().size(), 1u);  // sent at once, while the texture still stood
  f.Draw(f.a, At(50, 0, 2));
  f.batcher.EndFrame();
  EXPECT_EQ(f.target.drawCalls().size(), 2u);

  f.batcher.SetEnabled(false);
  f.batcher.BeginFrame(Black);
  f.Draw(f.a, At(0, 0, 1, 0));
  f.Draw(f.a, At(50, 0, 2));
  EXPECT_EQ(f.target.drawCalls().size(), 2u);  // nothing held, nothing dropped
  f.batcher.EndFrame();
}

// Pictures on one shared page are one batch of the page, their coordinates mapped onto it as
// they are sent; a picture of its own between them keeps the order where it overlaps.
TEST(FrameBatcher, PicturesOnOnePageShareACallWithCoordinatesOnThePage) {
  NullRenderBackend target{200, 100};
  target.SetTexturePages(true);
  FrameBatcher batcher{target};
  const TextureId a = target.TextureFor(1, Image::Blank(8, 4));
  const TextureId b = target.TextureFor(2, Image::Blank(16, 8));
  const TextureId own = target.TextureFor(3, Image::Blank(1000, 400));  // too large to share
  const TextureRegion ra = target.RegionOf(a), rb = target.RegionOf(b);
  ASSERT_NE(ra.page, a);
  ASSERT_EQ(ra.page, rb.page);
  ASSERT_EQ(target.RegionOf(own).page, own);

  batcher.BeginFrame(Black);
  Quad qa = At(0, 0, 1), qb = At(50, 0, 2), qo = At(55, 5, 3), qa2 = At(100, 0, 4);
  for (Quad* q : {&qa, &qb, &qo, &qa2}) {
    q->v[0].u = 0, q->v[0].v = 0;
    q->v[2].u = 1, q->v[2].v = 1;
  }
  batcher.DrawTriangles(a, qa.v, QuadIndices);
  batcher.DrawTriangles(b, qb.v, QuadIndices);
  batcher.DrawTriangles(own, qo.v, QuadIndices);  // over b
  batcher.DrawTriangles(a, qa2.v, QuadIndices);   // apart from the own picture: joins the page
  // A label changing its text mid-frame: the old picture goes, the new one is placed elsewhere
  // and nothing is sent early; the old one's place is free again from the next frame.
  batcher.ReleaseTexture(1);
  EXPECT_TRUE(target.drawCalls().empty());
  const TextureRegion changed = target.RegionOf(target.TextureFor(4, Image::Blank(8, 4)));
  EXPECT_NE(changed.u0, ra.u0);
  batcher.EndFrame();
  ASSERT_EQ(target.drawCalls().size(), 2u);
  EXPECT_EQ(target.drawCalls()[0].texture, ra.page);
  EXPECT_EQ(target.drawCalls()[1].texture, own);
  const auto& v = target.vertices();
  // Corners (0, 0) and (1, 1) of each picture, now on the page.
  for (const auto& [first, r] : {std::pair{0, ra}, std::pair{4, rb}, std::pair{8, ra}}) {
    EXPECT_FLOAT_EQ(v[first].u, r.u0);
    EXPECT_FLOAT_EQ(v[first].v, r.v0);
    EXPECT_FLOAT_EQ(v[first + 2].u, r.u0 + r.du);
    EXPECT_FLOAT_EQ(v[first + 2].v, r.v0 + r.dv);
  }
  EXPECT_FLOAT_EQ(v[12 + 2].u, 1);  // the own picture's are left alone
  EXPECT_NE(ra.u0 + ra.du, rb.u0 + rb.du);
  batcher.BeginFrame(Black);
  const TextureRegion again = target.RegionOf(target.TextureFor(5, Image::Blank(8, 4)));
  EXPECT_EQ(again.u0, ra.u0);
  EXPECT_EQ(again.v0, ra.v0);
  batcher.EndFrame();
}

}  // namespace
}  // namespace orv::test
