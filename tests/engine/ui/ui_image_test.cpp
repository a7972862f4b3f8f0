/*
 * Checks image geometry at two levels. The geometry cases call AppendSlicedQuads or
 * UiImage::Populate directly and compare quads in rect space, where y points up and, for an image,
 * the origin is its pivot. The drawing cases run a whole frame and read the vertices the backend
 * received, in output pixels with y pointing down, after tint, group alphas and effects have been
 * applied.
 */
#include <gtest/gtest.h>

#include "engine/ui/canvas_group.h"
#include "engine/ui/outline.h"
#include "engine/ui/ui_image.h"
#include "tests/engine/ui/ui_test_support.h"

namespace orv::test {
namespace {

// The lower-left and upper-right corners of one quad, with y upwards.
struct Cell {
  float x0, y0, x1, y1;
};

// The order matters: for sliced images cells run left to right, bottom row first. A count mismatch
// leaves only this helper, before any indexing; the calling test carries on.
void ExpectCells(const UiMesh& mesh, std::initializer_list<Cell> cells) {
  ASSERT_EQ(mesh.quads.size(), cells.size());
  std::size_t i = 0;
  for (const Cell& c : cells) {
    const UiQuad& q = mesh.quads[i++];
    EXPECT_NEAR(q.lo.x, c.x0, 1e-4f) << "cell " << i - 1;
    EXPECT_NEAR(q.lo.y, c.y0, 1e-4f) << "cell " << i - 1;
    EXPECT_NEAR(q.hi.x, c.x1, 1e-4f) << "cell " << i - 1;
    EXPECT_NEAR(q.hi.y, c.y1, 1e-4f) << "cell " << i - 1;
  }
}

// Borders are given as left, bottom, right, top. Columns therefore split at 10 and 100 - 20 = 80,
// rows at 5 and 50 - 15 = 35.
TEST(SlicedGeometry, NineCellsWithUnscaledCorners) {
  UiMesh mesh;
  AppendSlicedQuads(mesh, UiRect{{0, 0}, {100, 50}}, {10, 5, 20, 15}, {40, 40}, {10, 5, 20, 15},
                    White);
  ExpectCells(mesh, {{0, 0, 10, 5},
                     {10, 0, 80, 5},
                     {80, 0, 100, 5},
                     {0, 5, 10, 35},
                     {10, 5, 80, 35},
                     {80, 5, 100, 35},
                     {0, 35, 10, 50},
                     {10, 35, 80, 50},
                     {80, 35, 100, 50}});
  // Texture coordinates: the bottom-left corner cell spans u 0..L/w and v 1..1−B/h (rows run down).
  EXPECT_FLOAT_EQ(mesh.quads[0].uvLo.x, 0);
  EXPECT_FLOAT_EQ(mesh.quads[0].uvLo.y, 1);
  EXPECT_FLOAT_EQ(mesh.quads[0].uvHi.x, 10.0f / 40);
  EXPECT_FLOAT_EQ(mesh.quads[0].uvHi.y, 1 - 5.0f / 40);
  // The top-right cell starts at u = 1 - 20/40 = 0.5, and its lower edge lies 15 rows below the
  // texture's top, at v = 15/40 = 0.375.
  EXPECT_FLOAT_EQ(mesh.quads[8].uvLo.x, 1 - 20.0f / 40);
  EXPECT_FLOAT_EQ(mesh.quads[8].uvLo.y, 15.0f / 40);
}

TEST(SlicedGeometry, RectSmallerThanTheBordersShrinksThemProportionally) {
  UiMesh mesh;
  // L + R = 16 in a rect 8 wide: both halve (6 and 2); the centre column vanishes.
  AppendSlicedQuads(mesh, UiRect{{0, 0}, {8, 100}}, {12, 10, 4, 10}, {32, 32}, {12, 10, 4, 10},
                    White);
  // The axes shrink separately: bottom and top need 20 of the 100 available, so they stay at 10
  // each. Cells without width are left out, so six quads remain of nine.
  ExpectCells(mesh, {{0, 0, 6, 10},
                     {6, 0, 8, 10},
                     {0, 10, 6, 90},
                     {6, 10, 8, 90},
                     {0, 90, 6, 100},
                     {6, 90, 8, 100}});
}

struct ImageFixture : UiFixture {
  Canvas* canvas = MakeCanvas();
  UiImage* MakeImage(glm::vec2 size, glm::vec2 pivot = {.5f, .5f}) {
    RectTransform* rt =
        MakeRect("Image", canvas->transform(), {.5f, .5f}, {.5f, .5f}, {0, 0}, size, pivot);
    return rt->gameObject()->AddComponent<UiImage>();
  }
  // Fills a mesh without running a frame, so the quads stay in rect space and show only what the
  // image itself produces.
  UiMesh Mesh(UiImage* image) {
    UiMesh mesh;
    image->Populate(mesh, UiDrawInfo{});
    return mesh;
  }
};

TEST(UiImageGeometry, NoSpriteIsASolidQuadOverTheRect) {
  ImageFixture f;
  UiImage* image = f.MakeImage({40, 20});
  image->color = Color(1, 0, 0, 1);
  const UiMesh mesh = f.Mesh(image);
  EXPECT_EQ(mesh.image, nullptr);
  // A 40 x 20 rect around a centred pivot runs from -20 to 20 and from -10 to 10.
  ExpectCells(mesh, {{-20, -10, 20, 10}});
  EXPECT_EQ(mesh.quads[0].color, Color(1, 0, 0, 1));
}

TEST(UiImageGeometry, SlicedUsesTheSpriteBorderInCanvasUnits) {
  ImageFixture f;
  UiImage* image = f.MakeImage({100, 100});
  image->imageType = ImageType::Sliced;
  image->sprite =
      UiSprite(40, 40, 255, 255, 255, 200, {20, 20, 20, 20});  // 200 PPU: borders of 10 units
  const UiMesh mesh = f.Mesh(image);
  ASSERT_EQ(mesh.quads.size(), 9u);
  EXPECT_FLOAT_EQ(mesh.quads[0].hi.x - mesh.quads[0].lo.x, 10);
  // Quad 4 is the middle cell, which takes what the two borders leave: 100 - 10 - 10 = 80.
  EXPECT_FLOAT_EQ(mesh.quads[4].hi.x - mesh.quads[4].lo.x, 80);
  EXPECT_FLOAT_EQ(image->PreferredSize(RectAxis::Horizontal), 20);  // the border sum
}

// With its aspect kept, the square sprite would cover only 50 x 50. The quad fills all of 100 x
// 50, so the flag has no effect while the type is Sliced, even with no border to slice.
TEST(UiImageGeometry, SlicedWithoutABorderDrawsSimpleIgnoringPreserveAspect) {
  ImageFixture f;
  UiImage* image = f.MakeImage({100, 50});
  image->imageType = ImageType::Sliced;
  image->preserveAspect = true;
  image->sprite = UiSprite(10, 10, 255, 255, 255);
  ExpectCells(f.Mesh(image), {{-50, -25, 50, 25}});
}

TEST(UiImageGeometry, PreserveAspectSplitsTheLeftoverByThePivot) {
  struct Case {
    glm::vec2 sprite, pivot;
    Cell drawn;  // in rect space of a 100 × 100 rect
  };
  // The sprite is scaled to fit and the leftover is shared out by the pivot. A 200 x 100 sprite
  // becomes 100 x 50, leaving 50 of height; with pivot y 1 the rect starts at -100, all 50 goes
  // below, and the quad runs from -50 to 0.
  const Case cases[] = {
      {{200, 100}, {.5f, 0}, {-50, 0, 50, 50}},   // wide sprite, bottom pivot: sits at the bottom
      {{200, 100}, {.5f, 1}, {-50, -50, 50, 0}},  // top pivot: the rect's top half (rect min −100)
      {{200, 100}, {.5f, .5f}, {-50, -25, 50, 25}},  // centred
      {{50, 100}, {0, .5f}, {0, -50, 50, 50}},       // tall sprite, left pivot
      {{50, 100}, {1, .5f}, {-50, -50, 0, 50}},      // right pivot
  };
  for (const Case& c : cases) {
    ImageFixture f;
    UiImage* image = f.MakeImage({100, 100}, c.pivot);
    image->preserveAspect = true;
    image->sprite =
        UiSprite(static_cast<int>(c.sprite.x), static_cast<int>(c.sprite.y), 255, 255, 255);
    // Names the case in the output, since a failure inside ExpectCells is reported at the helper's
    // own lines.
    SCOPED_TRACE(testing::Message() << "sprite " << c.sprite.x << "x" << c.sprite.y << " pivot "
                                    << c.pivot.x << "," << c.pivot.y);
    ExpectCells(f.Mesh(image), {c.drawn});
  }
}

TEST(UiImageDrawing, FinalColourIsColourTimesTintTimesGroupAlphas) {
  ImageFixture f;
  GameObject* outer = MakeStretched("Outer", f.canvas->transform())->gameObject();
  outer->AddComponent<CanvasGroup>()->alpha = 0.5f;
  GameObject* inner = MakeStretched("Inner", outer->transform())->gameObject();
  inner->AddComponent<CanvasGroup>()->alpha = 0.5f;
  RectTransform* rt = MakeRect("Image", inner->transform(), {0, 0}, {0, 0}, {50, 50}, {100, 100});
  auto* image = rt->gameObject()->AddComponent<UiImage>();
  image->color = Color(1, 0.5f, 1, 1);
  image->SetTint(Color(0.5f, 1, 1, 1));
  f.Frame();
  ASSERT_EQ(f.backend.vertices().size(), 4u);
  const RenderVertex& v = f.backend.vertices()[0];
  // Red is 1 * 0.5 and green 0.5 * 1, both 127.5 rounded to 128. Alpha is the product of the
  // nested groups, 0.5 * 0.5 * 255 = 63.75, rounded to 64.
  EXPECT_EQ(v.r, 128);
  EXPECT_EQ(v.g, 128);
  EXPECT_EQ(v.b, 255);
  EXPECT_EQ(v.a, 64);
  // Output pixels, origin top left: the rect spans x 0..100 and y 860..960.
  EXPECT_FLOAT_EQ(v.x, 0);
  EXPECT_FLOAT_EQ(v.y, 960);
}

TEST(UiImageDrawing, OutlineDrawsFourOffsetCopiesBehind) {
  ImageFixture f;
  UiImage* image = f.MakeImage({10, 10});
  auto* outline = image->gameObject()->AddComponent<Outline>();
  outline->effectDistance = {2, -3};
  outline->effectColor = Color(0, 0, 1, 0.5f);
  f.Frame();
  const auto& v = f.backend.vertices();
  // Four copies and the original, with four vertices each.
  ASSERT_EQ(v.size(), 20u);
  // The canvas centre is (270, 480) in output pixels; each copy's bottom-left corner is moved.
  const glm::vec2 expected[4] = {{267, 488}, {267, 482}, {263, 488}, {263, 482}};
  // The unmoved corner is (265, 485). The distance (2, -3) is used with every combination of
  // signs, and a negative y moves down, which is a larger output y: the first copy lands at (267,
  // 488).
  for (int k = 0; k < 4; ++k) {
    EXPECT_FLOAT_EQ(v[4 * k].x, expected[k].x) << k;
    EXPECT_FLOAT_EQ(v[4 * k].y, expected[k].y) << k;
    EXPECT_EQ(v[4 * k].b, 255);
    EXPECT_EQ(v[4 * k].a, 128);
  }
  // Vertex 16 begins the fifth quad. Coming last, it is drawn over the blue copies, and it keeps
  // the image's own colour.
  EXPECT_EQ(v[16].r, 255);  // the original, last
}

}  // namespace
}  // namespace orv::test
