// A sprite whose sidecar names an atlas rect shares the atlas's picture and carries the rect's
// texture coordinates; an entry that does not apply leaves the sprite on its own file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/sprite.h"
#include "engine/core/log.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

class SpriteAtlas : public ::testing::Test {
 protected:
  fs::path root = fs::temp_directory_path() / ("orv-atlas-" + std::to_string(::getpid()));
  void SetUp() override {
    fs::remove_all(root);
    fs::create_directories(root / "Atlas");
    fs::create_directories(root / "FX");
    Log::SetQuiet(true);
    Log::TakeLines();
    Image atlas = Image::Blank(40, 20);
    for (int y = 0; y < atlas.height; ++y)
      for (int x = 0; x < atlas.width; ++x) atlas.Pixel(x, y)[0] = static_cast<std::uint8_t>(x);
    ASSERT_TRUE(SavePng(root / "Atlas" / "Small.png", atlas));
  }
  void TearDown() override {
    Log::SetQuiet(false);
    fs::remove_all(root);
  }
  std::shared_ptr<Sprite> Load(const std::string& name, int w, int h, const std::string& meta) {
    EXPECT_TRUE(SavePng(root / "FX" / (name + ".png"), Image::Blank(w, h)));
    std::ofstream(root / "FX" / (name + ".meta.json")) << meta;
    return Sprite::LoadFile(root / "FX" / (name + ".png"), 0);
  }
};

TEST_F(SpriteAtlas, SpritesShareTheAtlasAndDrawTheirRect) {
  auto a = Load("A", 8, 4,
                R"({"pixelsPerUnit": 200, "pivot": [0, 1], "border": [1, 1, 1, 1],
                    "atlas": "Atlas/Small", "rect": [10, 5, 8, 4]})");
  auto b = Load("B", 2, 2, R"({"atlas": "Atlas/Small", "rect": [30, 0, 2, 2]})");
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(Log::TakeLines().empty());
  EXPECT_EQ(&a->texturePage(), &b->texturePage());
  EXPECT_EQ(a->texturePage().width(), 40);
  EXPECT_EQ(a->width(), 8);
  EXPECT_EQ(a->height(), 4);
  EXPECT_EQ(a->pixelsPerUnit, 200);
  EXPECT_EQ(a->pivot, glm::vec2(0, 1));
  EXPECT_EQ(a->border, glm::vec4(1, 1, 1, 1));
  EXPECT_EQ(a->uvRect(), glm::vec4(0.25f, 0.25f, 0.45f, 0.45f));
  EXPECT_EQ(a->PageUv({0.5f, 1}), glm::vec2(0.35f, 0.45f));
  EXPECT_FALSE(a->texturePage().pixelsLoaded());  // decoded on first draw only

  // The sprite's pixels are its rect of the atlas; the atlas lets its own go again.
  const Image& px = a->Pixels();
  ASSERT_EQ(px.width, 8);
  EXPECT_EQ(px.Pixel(0, 0)[0], 10);
  EXPECT_EQ(px.Pixel(7, 3)[0], 17);
  EXPECT_FALSE(a->texturePage().pixelsLoaded());
}

// A trimmed entry stores only the part with pixels: the sprite keeps its whole size, its page
// coordinates place the whole picture around the stored rect, and its pixels come back whole.
TEST_F(SpriteAtlas, ATrimmedEntryKeepsTheWholePicture) {
  auto s = Load("T", 20, 10, R"({"atlas": "Atlas/Small", "rect": [10, 5, 4, 2],
                                 "trim": [6, 3, 20, 10]})");
  ASSERT_TRUE(s);
  EXPECT_TRUE(Log::TakeLines().empty());
  ASSERT_NE(&s->texturePage(), s.get());
  EXPECT_EQ(s->width(), 20);
  EXPECT_EQ(s->height(), 10);
  EXPECT_EQ(s->uvRect(), glm::vec4(0.1f, 0.1f, 0.6f, 0.6f));
  EXPECT_EQ(s->drawnPart(), glm::vec4(0.3f, 0.3f, 0.5f, 0.5f));
  const Image& px = s->Pixels();
  ASSERT_EQ(px.width, 20);
  ASSERT_EQ(px.height, 10);
  EXPECT_EQ(px.Pixel(6, 3)[0], 10);  // the stored rect's first atlas column
  EXPECT_EQ(px.Pixel(9, 4)[0], 13);
  EXPECT_EQ(px.Pixel(9, 4)[3], 0);  // the test atlas is clear
  EXPECT_EQ(px.Pixel(5, 3)[0], 0);  // outside the stored rect: transparent black
  EXPECT_EQ(px.Pixel(19, 9)[0], 0);
}

// A quad is shrunk to the drawn part along each axis, in any direction its picture coordinates
// run (flipped quads), and dropped when none of the part is inside.
TEST_F(SpriteAtlas, QuadsAreClippedToTheDrawnPart) {
  auto s = Load("T", 20, 10, R"({"atlas": "Atlas/Small", "rect": [10, 5, 4, 2],
                                 "trim": [6, 3, 20, 10]})");
  ASSERT_TRUE(s);
  struct Case {
    const char* what;
    glm::vec2 lo, hi, uvLo, uvHi;  // in
    bool kept;
    glm::vec2 wantLo, wantHi, wantUvLo, wantUvHi;  // out
  } cases[] = {
      {"whole picture, v down",
       {0, 0},
       {20, 10},
       {0, 1},
       {1, 0},
       true,
       {6, 5},
       {10, 7},
       {0.3f, 0.5f},
       {0.5f, 0.3f}},
      {"flipped in x",
       {0, 0},
       {20, 10},
       {1, 1},
       {0, 0},
       true,
       {10, 5},
       {14, 7},
       {0.5f, 0.5f},
       {0.3f, 0.3f}},
      {"a slice reaching into the part",
       {0, 0},
       {4, 10},
       {0, 1},
       {0.4f, 0},
       true,
       {3, 5},
       {4, 7},
       {0.3f, 0.5f},
       {0.4f, 0.3f}},
      {"a slice beside the part", {0, 0}, {4, 10}, {0.6f, 1}, {1, 0}, false, {}, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    glm::vec2 lo = c.lo, hi = c.hi, uvLo = c.uvLo, uvHi = c.uvHi;
    ASSERT_EQ(s->ClipToDrawn(lo, hi, uvLo, uvHi), c.kept);
    if (!c.kept) continue;
    for (int a = 0; a < 2; ++a) {
      EXPECT_NEAR(lo[a], c.wantLo[a], 1e-4f);
      EXPECT_NEAR(hi[a], c.wantHi[a], 1e-4f);
      EXPECT_NEAR(uvLo[a], c.wantUvLo[a], 1e-6f);
      EXPECT_NEAR(uvHi[a], c.wantUvHi[a], 1e-6f);
    }
  }
  // An untrimmed sprite's quads stay exactly as they are.
  auto whole = Load("W", 4, 4, R"({"atlas": "Atlas/Small", "rect": [0, 0, 4, 4]})");
  glm::vec2 lo(-0.3f, 0.1f), hi(0.7f, 0.9f), uvLo(1, 1), uvHi(0, 0);
  ASSERT_TRUE(whole->ClipToDrawn(lo, hi, uvLo, uvHi));
  EXPECT_EQ(lo, glm::vec2(-0.3f, 0.1f));
  EXPECT_EQ(uvHi, glm::vec2(0, 0));
}

TEST_F(SpriteAtlas, AnEntryThatDoesNotApplyLeavesTheOwnFile) {
  struct Case {
    const char* what;
    std::string meta;
    int width;
    const char* warning;  // part of the one expected warning, or null for none
  } cases[] = {
      {"own file redrawn at another size", R"({"atlas": "Atlas/Small", "rect": [0, 0, 4, 4]})", 6,
       nullptr},
      {"rect outside the atlas", R"({"atlas": "Atlas/Small", "rect": [38, 0, 4, 4]})", 4,
       "rect outside atlas"},
      {"missing atlas", R"({"atlas": "Atlas/Large", "rect": [0, 0, 4, 4]})", 4, "not found"},
      {"path out of the content", R"({"atlas": "../Atlas/Small", "rect": [0, 0, 4, 4]})", 4,
       "not found"},
      {"rect not four numbers", R"({"atlas": "Atlas/Small", "rect": [0, 0]})", 4,
       "bad atlas entry"},
      {"own file redrawn at another size than the trim's whole",
       R"({"atlas": "Atlas/Small", "rect": [0, 0, 2, 2], "trim": [1, 1, 4, 4]})", 6, nullptr},
      {"trim not holding the rect",
       R"({"atlas": "Atlas/Small", "rect": [0, 0, 3, 2], "trim": [2, 0, 4, 4]})", 4,
       "trim does not hold the rect"},
      {"trim not four numbers", R"({"atlas": "Atlas/Small", "rect": [0, 0, 2, 2], "trim": [1, 1]})",
       4, "bad atlas entry"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto s = Load("C", c.width, 4, c.meta);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(&s->texturePage(), s.get());
    EXPECT_EQ(s->uvRect(), glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(s->width(), c.width);
    const auto lines = Log::TakeLines();
    if (!c.warning) {
      EXPECT_TRUE(lines.empty());
      continue;
    }
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(c.warning), std::string::npos) << lines[0];
  }
}

}  // namespace
}  // namespace orv
