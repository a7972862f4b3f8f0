// The canvas drawn by the real SDL backend, headless: images, a nine-sliced sprite, a mask and a
// label, read back pixel by pixel.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/sdl_render_backend.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "tests/engine/ui/ui_test_support.h"
#include "tests/support/trimmed_picture.h"

namespace orv::test {
namespace {

// 12 × 12 pixels: a blue border 4 pixels wide around a green centre, border (4, 4, 4, 4).
std::shared_ptr<Sprite> FramedSprite() {
  Image img = Image::Blank(12, 12);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) {
      const bool edge = x < 4 || y < 4 || x >= 8 || y >= 8;
      std::uint8_t* p = img.Pixel(x, y);
      p[1] = edge ? 0 : 255;
      p[2] = edge ? 255 : 0;
      p[3] = 255;
    }
  auto sprite = Sprite::FromImage(std::move(img), 100);
  sprite->border = {4, 4, 4, 4};
  return sprite;
}

class UiHeadless : public ::testing::Test {
 protected:
  void SetUp() override {
    backend = SdlRenderBackend::Create({.headless = true, .width = 200, .height = 120});
    ASSERT_NE(backend, nullptr);
    engine = std::make_unique<Engine>();
    system = &InstallRenderSystem(*engine, *backend);
    GameObject* go = GameObject::Create("Canvas");
    canvas = go->AddComponent<Canvas>();
  }
  void TearDown() override { engine.reset(); }

  UiImage* Box(const char* name, Transform* parent, glm::vec2 at, glm::vec2 size, Color color) {
    RectTransform* rt = MakeRect(name, parent, {0, 0}, {0, 0}, at, size, {0, 0});
    auto* image = rt->gameObject()->AddComponent<UiImage>();
    image->color = color;
    return image;
  }
  // The pixel at (x, y) in engine pixels (origin bottom left).
  glm::ivec4 At(int x, int y) const {
    const std::uint8_t* p = shot.Pixel(x, shot.height - 1 - y);
    return {p[0], p[1], p[2], p[3]};
  }
  void Capture() {
    InstallUi(*engine).Refresh();
    ASSERT_TRUE(system->Capture(shot));
  }

  std::unique_ptr<SdlRenderBackend> backend;  // outlives the engine
  std::unique_ptr<Engine> engine;
  RenderSystem* system = nullptr;
  Canvas* canvas = nullptr;
  Image shot;
};

TEST_F(UiHeadless, DrawsImagesSlicedSpritesMasksAndLabels) {
  Transform* root = canvas->transform();
  Box("Red", root, {10, 10}, {40, 40}, Color(1, 0, 0, 1));
  UiImage* framed = Box("Framed", root, {120, 10}, {60, 40}, White);
  framed->sprite = FramedSprite();
  framed->imageType = ImageType::Sliced;
  UiImage* mask = Box("Mask", root, {60, 10}, {30, 40}, Color(0, 0, 0, 1));
  mask->gameObject()->AddComponent<RectMask>();
  RectTransform* wide =
      MakeRect("Wide", mask->transform(), {0, 0}, {0, 0}, {-20, 0}, {70, 40}, {0, 0});
  wide->gameObject()->AddComponent<UiImage>()->color =
      Color(1, 1, 0, 1);  // x 40..110, clipped to 60..90
  auto* label = MakeRect("Label", root, {0, 0}, {0, 0}, {10, 60}, {180, 50}, {0, 0})
                    ->gameObject()
                    ->AddComponent<Text>();
  label->text = "¡ÁÓ·!";
  label->fontSize = 40;
  label->color = White;
  Capture();

  EXPECT_EQ(At(30, 30), glm::ivec4(255, 0, 0, 255));
  EXPECT_EQ(At(5, 5), glm::ivec4(0, 0, 0, 255));  // the clear colour
  // Sliced: corners and edges in the border colour, the centre stretched.
  EXPECT_EQ(At(122, 12), glm::ivec4(0, 0, 255, 255));
  EXPECT_EQ(At(122, 30), glm::ivec4(0, 0, 255, 255));
  EXPECT_EQ(At(150, 30), glm::ivec4(0, 255, 0, 255));
  EXPECT_EQ(At(150, 48), glm::ivec4(0, 0, 255, 255));
  // The mask keeps the wide image inside x 60..90.
  EXPECT_EQ(At(45, 30), glm::ivec4(255, 0, 0, 255));
  EXPECT_EQ(At(75, 30), glm::ivec4(255, 255, 0, 255));
  EXPECT_EQ(At(100, 30), glm::ivec4(0, 0, 0, 255));
  // The label: bright glyph pixels inside its rect, nothing above it.
  int lit = 0;
  for (int y = 60; y < 110; ++y)
    for (int x = 10; x < 190; ++x)
      if (At(x, y).r > 200 && At(x, y).g > 200) ++lit;
  EXPECT_GT(lit, 150);
  for (int x = 0; x < 200; ++x) EXPECT_EQ(At(x, 115), glm::ivec4(0, 0, 0, 255)) << x;
}

// An image of a trimmed atlas entry shows what its own whole file shows, stretched or not.
TEST_F(UiHeadless, ATrimmedAtlasSpriteImageLooksLikeItsWholeFile) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("orv-trim-ui-" + std::to_string(::getpid()));
  const TrimmedPicturePair pair(dir);
  ASSERT_TRUE(pair.alone && pair.packed);
  UiImage* stretched = Box("Stretched", canvas->transform(), {13, 7}, {101, 67}, White);
  UiImage* natural = Box("Natural", canvas->transform(), {130, 40}, {24, 20}, White);
  stretched->sprite = natural->sprite = pair.alone;
  Capture();
  const Image expected = shot;
  EXPECT_TRUE(ShowsSomething(expected));
  stretched->sprite = natural->sprite = pair.packed;
  Capture();
  EXPECT_LE(LargestDifference(shot, expected), 1);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace orv::test
