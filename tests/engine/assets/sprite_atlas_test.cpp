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
