// The area layer on the game's own scene and content: the theme host and its parts are there, the
// title shows the logo, and scoring carries a run to the next planet, whose look, slices and
// banner take over while the best score stays filed under the planet where the run started.
#include "areas/area_theme.h"
#include "areas/journey.h"
#include "effects/space_fx.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "tests/support/board_fixture.h"

namespace orv::test {
namespace {

TEST_F(BoardTest, TheGameSceneGetsItsThemeHostAndTheTitleBecomesTheLogo) {
  Frames(1);
  ASSERT_NE(AreaTheme::Instance(), nullptr);
  ASSERT_NE(SpaceFX::Instance(), nullptr);
  ASSERT_NE(Journey::Instance(), nullptr);
  int logos = 0;
  engine.ForEachObject(
      [&](GameObject* go) {
        if (go->name() != "Logo") return;
        ++logos;
        const Text* title = go->parent()->GetComponent<Text>();
        ASSERT_NE(title, nullptr);
        EXPECT_FALSE(title->enabled());
        EXPECT_NE(go->GetComponent<UiImage>()->sprite.Get(), nullptr);
      },
      true);
  EXPECT_GE(logos, 1);
  EXPECT_FLOAT_EQ(Camera::main()->orthographicSize, 6.35f);  // the default screen is 9:16
  ASSERT_NE(Journey::Instance()->hud.Get(), nullptr);
  EXPECT_EQ(Journey::Instance()->hud->transform()->parent(),
            gameManager()->scoreText->transform()->parent());
}

TEST_F(BoardTest, ScoringCarriesTheRunToTheNextPlanet) {
  const auto& all = Areas::All();
  ASSERT_GE(all.size(), 3u);
  const AreaData& next = *all[1];
  Frames(1);  // the start panel is up, as the player first sees it
  StartPlay();
  ASSERT_TRUE(Journey::Instance()->hud->enabled());
  scoreManager()->IncrementScore(Areas::PointsBetween(0, 1) - 1, false);
  Frames(60);
  EXPECT_FALSE(Journey::Instance()->pending);
  scoreManager()->IncrementScore(1, false);
  EXPECT_TRUE(Journey::Instance()->pending);
  int frames = 0;
  while (!SpaceFX::Warping && frames++ < 100) Frames(1);
  ASSERT_TRUE(SpaceFX::Warping);
  while (SpaceFX::Warping && frames++ < 400) Frames(1);
  ASSERT_FALSE(SpaceFX::Warping);

  EXPECT_EQ(Areas::Current().id, next.id);
  EXPECT_EQ(Journey::Instance()->currentIndex, 1);
  EXPECT_EQ(GameObject::Find("Bg")->GetComponent<SpriteRenderer>()->sprite.Get(),
            next.background.Get());
  EXPECT_EQ(Camera::main()->backgroundColor, next.cameraColor);
  if (!next.useSkins && next.sliceSprite) {
    ASSERT_NE(currentPiece(), nullptr);
    EXPECT_EQ(currentPiece()->GetChild(0)->GetComponent<SpriteRenderer>()->sprite.Get(),
              next.sliceSprite.Get());
  }
  bool banner = false;
  engine.ForEachObject([&](GameObject* go) { banner |= go->name() == "AreaBanner"; });
  EXPECT_TRUE(banner);

  // Points now count with the new planet's multiplier; the run's best still goes to the first.
  const int before = scoreManager()->score;
  scoreManager()->IncrementScore(1, false);
  EXPECT_EQ(scoreManager()->score, before + next.scoreMultiplier);
  gameManager()->EndPanelActivation();
  EXPECT_EQ(SaveSystem::GetHighScore(all[0]->id), scoreManager()->score);
  EXPECT_EQ(SaveSystem::GetHighScore(next.id), 0);
}

}  // namespace
}  // namespace orv::test
