// A sprite's sidecar names larger drawings; the loader picks the one the screen qualifies for and
// keeps the size in world units, or falls back to the base picture with one warning.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/resources.h"
#include "engine/assets/sprite.h"
#include "engine/core/log.h"

namespace orv {
namespace {

// Each test gets its own folder of pictures, named after the process id so that parallel runs do
// not collide. The content root, the screen size and the log are static state shared with other
// tests, so TearDown has to put them back.
class LargerDrawings : public ::testing::Test {
 protected:
  std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("orv-larger-" + std::to_string(::getpid()));
  void SetUp() override {
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    Resources::SetContentRoot(root);
    Log::SetQuiet(true);
    // Drops lines left by earlier tests, since the cases count warnings exactly.
    Log::TakeLines();
    Picture("Dot.png", 4, 2);
    Picture("Dot@2x.png", 8, 4);
    Picture("Dot@3x.png", 12, 6);
    Picture("Dot@odd.png", 7, 4);  // not twice the base
    // The file exists and starts with the PNG signature but has no valid chunk after it, so it
    // fails when read rather than as missing.
    std::ofstream(root / "Dot@bad.png") << "\x89PNG\r\n\x1a\n but nothing more";
  }
  void TearDown() override {
    Resources::SetScreenLongSide(0);
    Resources::SetContentRoot("content");
    Log::SetQuiet(false);
    std::filesystem::remove_all(root);
  }
  void Picture(const std::string& name, int w, int h) {
    ASSERT_TRUE(SavePng(root / name, Image::Blank(w, h)));
  }
  // `larger` is pasted in as raw JSON, so a case can also pass a malformed entry. The border is
  // nonzero on two sides so that its scaling shows.
  void Sidecar(const std::string& larger) {
    std::ofstream(root / "Dot.meta.json")
        << R"({"pixelsPerUnit": 100, "border": [1, 0, 1, 0], "larger": )" << larger << "}";
  }
};

TEST_F(LargerDrawings, TheScreenPicksTheDrawingAndTheWorldSizeStays) {
  const std::string two = R"([{"suffix": "@2x", "scale": 2, "fromScreen": 1700}])";
  // The higher threshold comes first here; at 2000 the loader has to pass over @3x and still find
  // @2x.
  const std::string twoAndThree = R"([{"suffix": "@3x", "scale": 3, "fromScreen": 2500},
                                      {"suffix": "@2x", "scale": 2, "fromScreen": 1700}])";
  struct Case {
    const char* what;
    std::string larger;
    int screen;
    const char* file;
    float scale;
    const char* warning;  // part of the one expected warning, or null for none
  } cases[] = {
      {"small screen", two, 960, "Dot.png", 1, nullptr},
      {"unknown screen", two, 0, "Dot.png", 1, nullptr},
      {"at the threshold", two, 1700, "Dot@2x.png", 2, nullptr},
      {"largest qualifying of two", twoAndThree, 3200, "Dot@3x.png", 3, nullptr},
      {"between the thresholds", twoAndThree, 2000, "Dot@2x.png", 2, nullptr},
      {"missing larger file", R"([{"suffix": "@4x", "scale": 4, "fromScreen": 1000}])", 3200,
       "Dot.png", 1, "Dot@4x.png: missing"},
      {"broken larger file", R"([{"suffix": "@bad", "scale": 2, "fromScreen": 1000}])", 3200,
       "Dot.png", 1, "Dot@bad.png"},
      {"wrong size", R"([{"suffix": "@odd", "scale": 2, "fromScreen": 1000}])", 3200, "Dot.png", 1,
       "7 x 4 pixels, not 8 x 4"},
      {"suffix leaving the folder", R"([{"suffix": "/../x", "scale": 2, "fromScreen": 1}])", 3200,
       "Dot.png", 1, "plain suffix"},
      {"entry without a suffix", R"([{"scale": 2}])", 3200, "Dot.png", 1, "bad larger drawings"},
  };
  // Loads through Sprite::LoadFile with the screen size as an argument, so each case reads the
  // sidecar just rewritten and the Resources cache plays no part.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sidecar(c.larger);
    const auto sprite = Sprite::LoadFile(root / "Dot.png", c.screen);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->source().filename(), c.file);
    // Pixels per unit grow with the drawing: 8 pixels at 200 per unit are 0.04 units, just as 4
    // pixels at 100 are.
    EXPECT_FLOAT_EQ(sprite->pixelsPerUnit, 100 * c.scale);
    EXPECT_EQ(sprite->border, glm::vec4(1, 0, 1, 0) * c.scale);
    EXPECT_EQ(sprite->boundsSize(), glm::vec2(0.04f, 0.02f));
    EXPECT_EQ(sprite->Pixels().width, static_cast<int>(4 * c.scale));  // decodes the chosen file
    // Taken after Pixels(), so a warning from decoding would count too.
    const auto lines = Log::TakeLines();
    if (!c.warning) {
      EXPECT_TRUE(lines.empty()) << (lines.empty() ? "" : lines.front());
    } else {
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_NE(lines[0].find(c.warning), std::string::npos) << lines[0];
    }
  }
}

TEST_F(LargerDrawings, ResourcesLoadForTheScreenTheyWereToldOf) {
  Sidecar(R"([{"suffix": "@2x", "scale": 2, "fromScreen": 1700}])");
  // Set before the load, because the drawing is chosen when the sprite is loaded.
  Resources::SetScreenLongSide(3200);
  const auto sprite = Resources::Load<Sprite>("Dot");
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->width(), 8);
  EXPECT_FALSE(sprite->pixelsLoaded());  // still only the header until first drawn
  // 960 is below the 1700 threshold, so a fresh load would give the base width of 4.
  Resources::SetScreenLongSide(960);
  EXPECT_EQ(Resources::Load<Sprite>("Dot")->width(), 8);  // cached: a later resize keeps it
}

}  // namespace
}  // namespace orv
