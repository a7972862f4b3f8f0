// Pictures decoded ahead on workers: each result is taken once and is the file's very pixels; a
// broken or missing file is reported by the sprite that draws it, not by the worker; files the
// plan did not list, and the plan's own failure, leave the caller to decode as usual.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "engine/assets/picture_prefetch.h"
#include "engine/assets/resources.h"
#include "engine/assets/sprite.h"
#include "engine/assets/sprite_cover.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

class PictureAhead : public ::testing::Test {
 protected:
  fs::path root = fs::temp_directory_path() / ("orv-ahead-" + std::to_string(::getpid()));
  void SetUp() override {
    fs::remove_all(root);
    fs::create_directories(root / "Atlas");
    fs::create_directories(root / "UI");
    Log::SetQuiet(true);
    Log::TakeLines();
  }
  void TearDown() override {
    Log::SetQuiet(false);
    fs::remove_all(root);
  }
  fs::path Picture(const std::string& name, int w, int h) {
    Image image = Image::Blank(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) image.Pixel(x, y)[0] = static_cast<std::uint8_t>(x * 7 + y);
    const fs::path file = root / (name + ".png");
    EXPECT_TRUE(SavePng(file, image));
    return file;
  }
  fs::path Truncated(const std::string& name) {
    const fs::path file = Picture(name, 64, 64);
    fs::resize_file(file, fs::file_size(file) / 2);
    return file;
  }
  static PicturePrefetch::Plan Listing(std::vector<fs::path> files) {
    return [files] { return files; };
  }
};

TEST_F(PictureAhead, ResultsAreTheFilesPixelsTakenOnce) {
  const fs::path good = Picture("UI/Good", 30, 20), other = Picture("UI/Other", 5, 5);
  const fs::path broken = Truncated("UI/Broken"), missing = root / "UI" / "Missing.png";
  PicturePrefetch ahead(Listing({good, broken, missing, other}), 2);

  auto taken = ahead.Take(root / "UI" / "." / "Good.png");  // any spelling of the same file
  ASSERT_TRUE(taken && taken->ok);
  Image direct;
  std::string error;
  ASSERT_TRUE(DecodePng(good, direct, error));
  EXPECT_EQ(taken->image.width, 30);
  EXPECT_TRUE(taken->image.rgba == direct.rgba);
  EXPECT_FALSE(ahead.Take(good)) << "a result is handed out once";

  for (const fs::path& bad : {broken, missing}) {
    auto failed = ahead.Take(bad);
    ASSERT_TRUE(failed) << bad;
    EXPECT_FALSE(failed->ok);
    EXPECT_FALSE(failed->error.empty()) << bad;
  }
  EXPECT_FALSE(ahead.Take(root / "UI" / "Unlisted.png"));
  EXPECT_TRUE(Log::TakeLines().empty()) << "workers report nothing themselves";
}

TEST_F(PictureAhead, APlanThatFailsOrIsDroppedEarlyLeavesNothingBehind) {
  const fs::path good = Picture("UI/Good", 16, 16);
  {
    PicturePrefetch failing([]() -> std::vector<fs::path> { throw std::runtime_error("no"); }, 3);
    EXPECT_FALSE(failing.Take(good));
  }
  // Dropped with many decodes queued and none taken: the workers stop and join.
  std::vector<fs::path> many(200, good);
  for (int i = 0; i < 50; ++i) many.push_back(Picture("UI/P" + std::to_string(i), 64, 64));
  PicturePrefetch dropped(Listing(many), 4);
}

TEST_F(PictureAhead, SpritesTakeTheirPicturesAndReportBrokenOnesWhenDrawn) {
  const fs::path good = Picture("UI/Good", 12, 8), broken = Truncated("UI/Broken");
  Engine engine;
  Resources::Of(engine).root = root;
  Resources::Of(engine).prefetch = std::make_shared<PicturePrefetch>(Listing({good, broken}), 2);
  auto sprite = Sprite::LoadFile(good, 0);
  auto damaged = Sprite::LoadFile(broken, 0);
  ASSERT_TRUE(sprite && damaged);
  EXPECT_TRUE(Log::TakeLines().empty());

  EXPECT_EQ(sprite->Pixels().Pixel(11, 7)[0], 11 * 7 + 7);
  EXPECT_TRUE(damaged->Pixels().Empty());
  const auto lines = Log::TakeLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("content: cannot read image " + broken.string()), std::string::npos)
      << lines[0];

  // Released pixels come back from the file itself once the prefetch has handed them out.
  sprite->ReleasePixels();
  EXPECT_EQ(sprite->Pixels().Pixel(3, 2)[0], 3 * 7 + 2);
}

TEST_F(PictureAhead, PicturesAddedAfterThePlanAreDecodedOnceTheWorkersAreDone) {
  const fs::path listed = Picture("UI/Listed", 8, 8), later = Picture("UI/Later", 9, 4);
  PicturePrefetch ahead(Listing({listed}), 2);
  ASSERT_TRUE(ahead.Take(listed));  // the plan's queue is through: its workers have ended
  ahead.Add(later);
  ahead.Add(root / "UI" / "." / "Later.png");  // the same file: nothing more
  auto taken = ahead.Take(later);
  ASSERT_TRUE(taken && taken->ok);
  EXPECT_EQ(taken->image.width, 9);
  EXPECT_FALSE(ahead.Take(later));

  // Through the engine: a sprite drawn soon is decoded ahead, one without a file is left alone.
  Engine engine;
  Resources::Of(engine).prefetch = std::make_shared<PicturePrefetch>(Listing({}), 1);
  auto sprite = Sprite::LoadFile(later, 0);
  ASSERT_TRUE(sprite);
  Resources::DecodeAhead(sprite.get());
  Resources::DecodeAhead(Sprite::FromImage(Image::Blank(2, 2)).get());
  Resources::DecodeAhead(nullptr);
  ASSERT_TRUE(Resources::Of(engine).prefetch->Take(later));
}

TEST_F(PictureAhead, LargePixelsGivenBackAreFreedOnAWorkerAndComeBackFromTheFile) {
  const fs::path large = Picture("UI/Large", 320, 240);  // 300 kB of pixels
  Engine engine;
  Resources::Of(engine).prefetch = std::make_shared<PicturePrefetch>(Listing({large}), 1);
  auto sprite = Sprite::LoadFile(large, 0);
  ASSERT_TRUE(sprite);
  for (int round = 0; round < 3; ++round) {
    ASSERT_EQ(sprite->Pixels().Pixel(10, 3)[0], static_cast<std::uint8_t>(10 * 7 + 3));
    sprite->ReleasePixels();
    EXPECT_FALSE(sprite->pixelsLoaded());
  }
  for (int i = 0; i < 20; ++i)
    Resources::Of(engine).prefetch->Discard(std::vector<std::uint8_t>(1 << 20, 1));
  Resources::Of(engine).prefetch.reset();  // joins the worker freeing them
  EXPECT_EQ(sprite->Pixels().Pixel(319, 239)[0], static_cast<std::uint8_t>(319 * 7 + 239));
}

TEST_F(PictureAhead, ADecodeBringsTheCoverAndAlphaBitsOfItsOwnPixels) {
  Image drawn = Image::Blank(40, 24);
  for (int y = 3; y < 9; ++y)
    for (int x = 20; x < 31; ++x)
      drawn.Pixel(x, y)[3] = static_cast<std::uint8_t>(x == 20 ? 3 : 200);
  const fs::path file = root / "UI" / "Shape.png";
  ASSERT_TRUE(SavePng(file, drawn));
  Engine engine;
  Resources::Of(engine).prefetch = std::make_shared<PicturePrefetch>(Listing({file}), 1);

  auto taken = PicturePrefetch(Listing({file}), 1).Take(file);
  ASSERT_TRUE(taken && taken->ok && taken->cover && taken->mask);
  const SpriteCover direct = CoverOf(drawn);
  ASSERT_EQ(taken->cover->rects.size(), direct.rects.size());
  EXPECT_EQ(taken->cover->bounds.x0, direct.bounds.x0);
  EXPECT_EQ(taken->cover->faintBounds.x0, direct.faintBounds.x0);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 40; ++x) {
      ASSERT_EQ(taken->mask->At(x, y), drawn.Pixel(x, y)[3] > 0) << x << "," << y;
      ASSERT_EQ(taken->mask->At(x, y, true), drawn.Pixel(x, y)[3] > FaintAlpha) << x << "," << y;
    }

  // A sprite taking the picture has its cover without scanning, and keeps it once the pixels go;
  // pixels changed in code get a cover of their own.
  auto sprite = Sprite::LoadFile(file, 0);
  ASSERT_TRUE(sprite);
  sprite->Pixels();
  sprite->ReleasePixels();
  ASSERT_NE(sprite->cover(), nullptr);
  EXPECT_EQ(sprite->cover()->bounds.x0, direct.bounds.x0);
  sprite->Pixels();
  sprite->image.Pixel(0, 0)[3] = 255;
  sprite->MarkPixelsChanged();
  ASSERT_NE(sprite->cover(), nullptr);
  EXPECT_EQ(sprite->cover()->bounds.x0, 0);
}

TEST_F(PictureAhead, TheSceneListsTheFilesItsSpritesDraw) {
  Picture("UI/Back", 60, 80);
  Picture("UI/Back@2x", 120, 160);
  std::ofstream(root / "UI" / "Back.meta.json")
      << R"({"larger": [{"suffix": "@2x", "scale": 2, "fromScreen": 1700}]})";
  Picture("Atlas/Small", 32, 32);
  Picture("UI/Icon", 8, 8);
  std::ofstream(root / "UI" / "Icon.meta.json")
      << R"({"atlas": "Atlas/Small", "rect": [0, 0, 8, 8]})";
  Picture("UI/Trimmed", 8, 8);
  std::ofstream(root / "UI" / "Trimmed.meta.json")
      << R"({"atlas": "Atlas/Small", "rect": [8, 0, 4, 4], "trim": [2, 2, 8, 8]})";
  Picture("UI/Logo", 16, 4);
  Picture("UI/Hidden", 30, 30);
  Picture("UI/Choice", 30, 30);
  fs::create_directories(root / "Scenes");
  std::ofstream(root / "Scenes" / "Main.json") << R"({"objects": [
    {"name": "A", "components": [{"type": "R", "sprite": "sprite:UI/Icon"}],
     "children": [{"name": "B", "components": [{"type": "R", "sprite": "sprite:UI/Back"},
                                              {"type": "S", "other": "sprite:UI/Icon"}]}]},
    {"name": "Panel", "active": false,
     "children": [{"components": [{"type": "R", "sprite": "sprite:UI/Hidden"}]}]},
    {"components": [{"type": "Skins", "skins": ["sprite:UI/Choice"]},
                    {"type": "R", "sprite": "sprite:UI/Absent"},
                    {"type": "R", "sprite": "sprite:../outside"}]}]})";
  std::ofstream(root / "Scenes" / "Broken.json") << R"({"objects": [{"sprite": "sprite:UI/Back")";

  using Names = std::vector<std::string>;
  const auto files = [&](const std::string& scene, int screen) {
    Names names;
    for (const fs::path& f : ScenePictureFiles(root, scene, {"UI/Logo"}, screen))
      names.push_back(f.lexically_relative(fs::weakly_canonical(root)).string());
    return names;
  };
  // Largest first; the icons (one stored trimmed) are decoded as their atlas, listed once; the
  // extra name is included; an inactive panel and a list of alternatives are left for later.
  EXPECT_EQ(files("Scenes/Main", 960), (Names{"UI/Back.png", "Atlas/Small.png", "UI/Logo.png"}));
  EXPECT_EQ(files("Scenes/Main", 2000),
            (Names{"UI/Back@2x.png", "Atlas/Small.png", "UI/Logo.png"}));
  for (const char* scene : {"Scenes/None", "Scenes/Broken", "../Scenes/Main"})
    EXPECT_EQ(files(scene, 960), Names{"UI/Logo.png"}) << scene;
}

}  // namespace
}  // namespace orv
