// The page packer: places lie inside their page with their border and never share a texel,
// freed places are reused, a page whose last place goes is reported empty, and what does not
// fit is refused.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/page_packer.h"

namespace orv::test {
namespace {

constexpr int B = PagePacker::Padding;

// The place with its border, as [x0, x1) × [y0, y1).
struct Span {
  int page, x0, y0, x1, y1;
};
Span Bordered(const PagePacker::Place& p) {
  return {p.page, p.x - B, p.y - B, p.x + p.width + B, p.y + p.height + B};
}
bool Share(const Span& a, const Span& b) {
  return a.page == b.page && a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

TEST(PagePacker, PlacesStayApartInsideTheirPagesUntilEveryPageIsFull) {
  PagePacker packer(256, 128, 2);
  // Label-like and sprite-like sizes, in an order that mixes shelf heights.
  const int sizes[][2] = {{100, 20}, {30, 30}, {60, 18}, {120, 40}, {7, 5}, {50, 50}, {90, 22}};
  std::vector<Span> placed;
  bool refused = false;
  for (int i = 0; i < 200 && !refused; ++i) {
    const int w = sizes[i % 7][0], h = sizes[i % 7][1];
    PagePacker::Place p;
    if (!packer.Add(w, h, p)) {
      refused = true;
      break;
    }
    EXPECT_EQ(p.width, w);
    EXPECT_EQ(p.height, h);
    const Span s = Bordered(p);
    ASSERT_TRUE(s.page == 0 || s.page == 1) << s.page;
    ASSERT_TRUE(s.x0 >= 0 && s.y0 >= 0 && s.x1 <= 256 && s.y1 <= 128) << i;
    for (const Span& other : placed) ASSERT_FALSE(Share(s, other)) << "place " << i;
    placed.push_back(s);
  }
  EXPECT_TRUE(refused);  // both pages full: the caller gives the picture a texture of its own
  EXPECT_EQ(packer.pageCount(), 2u);
  // Shelves of mixed heights still fill at least half of the pages.
  long used = 0;
  for (const Span& s : placed) used += static_cast<long>(s.x1 - s.x0) * (s.y1 - s.y0);
  EXPECT_GE(used * 2, 2L * 256 * 128);
}

TEST(PagePacker, RefusesPicturesTooLargeToShare) {
  const PagePacker packer(1024, 512, 4);
  struct Case {
    int w, h;
    bool fits;
  };
  for (const Case& c :
       {Case{1022, 20, true}, Case{1023, 20, false}, Case{200, 254, true}, Case{200, 255, false},
        Case{510, 254, true}, Case{600, 254, false}, Case{0, 10, false}, Case{10, 0, false}}) {
    EXPECT_EQ(packer.Fits(c.w, c.h), c.fits) << c.w << "x" << c.h;
  }
}

TEST(PagePacker, PicturesOfOneHeightShareAShelf) {
  for (const int h : {1, 6, 13, 35, 100}) {
    PagePacker packer(1024, 512, 1);
    PagePacker::Place a, b;
    ASSERT_TRUE(packer.Add(20, h, a));
    ASSERT_TRUE(packer.Add(30, h, b));
    EXPECT_EQ(a.y, b.y) << "height " << h;
  }
}

TEST(PagePacker, FreedPlacesAreReusedAndAnEmptyPageIsReported) {
  PagePacker packer(256, 128, 1);
  PagePacker::Place a, b, c, d;
  ASSERT_TRUE(packer.Add(40, 20, a));
  ASSERT_TRUE(packer.Add(50, 20, b));
  ASSERT_TRUE(packer.Add(60, 20, c));
  // A label whose text changed to one of the same size lands where it was.
  EXPECT_FALSE(packer.Remove(b));
  ASSERT_TRUE(packer.Add(50, 20, d));
  EXPECT_EQ(d.x, b.x);
  EXPECT_EQ(d.y, b.y);
  // Two neighbours freed make one gap that holds a picture as wide as both.
  EXPECT_FALSE(packer.Remove(a));
  EXPECT_FALSE(packer.Remove(d));
  PagePacker::Place wide;
  ASSERT_TRUE(packer.Add(40 + 50 + 2 * B, 20, wide));
  EXPECT_EQ(wide.x, a.x);
  EXPECT_EQ(wide.y, a.y);
  // The last place going empties the page, which then starts again from its corner.
  EXPECT_FALSE(packer.Remove(wide));
  EXPECT_TRUE(packer.PageInUse(0));
  EXPECT_TRUE(packer.Remove(c));
  EXPECT_FALSE(packer.PageInUse(0));
  ASSERT_TRUE(packer.Add(100, 60, a));
  EXPECT_EQ(a.page, 0);
  EXPECT_EQ(a.x, B);
  EXPECT_EQ(a.y, B);
}

// A place freed twice would join the gaps twice and hand its texels to two pictures: debug and
// sanitizer builds stop at the assert; release builds refuse it (and log it once).
TEST(PagePacker, APlaceFreedTwiceIsRefused) {
  for (int which : {0, 1}) {  // from the middle of a shelf, and its last place
    PagePacker packer(256, 128, 1);
    PagePacker::Place a, b;
    ASSERT_TRUE(packer.Add(40, 20, a));
    ASSERT_TRUE(packer.Add(50, 20, b));
    const PagePacker::Place& freed = which == 0 ? a : b;
    EXPECT_FALSE(packer.Remove(freed));
    EXPECT_DEBUG_DEATH(EXPECT_FALSE(packer.Remove(freed)), "free|past its shelf") << which;
    EXPECT_TRUE(packer.PageInUse(0));
  }
}

TEST(PagePacker, AFullPageStillTakesAPictureIntoATallerShelf) {
  // Shelves of 48 and 32 rows leave no room for a third; a short picture then goes into the
  // first one's free width rather than being refused.
  PagePacker packer(256, 100, 1);
  PagePacker::Place tall, low, small;
  ASSERT_TRUE(packer.Add(100, 44, tall));
  ASSERT_TRUE(packer.Add(100, 28, low));
  ASSERT_NE(low.y, tall.y);
  ASSERT_TRUE(packer.Add(10, 16, small));
  EXPECT_EQ(small.y, tall.y);
  EXPECT_EQ(small.page, 0);
}

}  // namespace
}  // namespace orv::test
