// The journey: thresholds from the starting area, the wait, unlock and select, chaining after a
// warp, abandonment at game over, and the next-area line.
#include "engine/ui/text.h"
#include "tests/support/fx_scene.h"

namespace orv::test {
namespace {

class JourneyTest : public FxScene {
 protected:
  void SetUp() override {
    FxScene::SetUp();
    WriteChain({0, 100, 300});
  }
  void Play() {
    Boot();
    gameManager()->StartButton();
    Frames(1);
  }
  // A counted score change, as the score counter reports it.
  void Score(int score) {
    scoreManager()->score = score;
    journey()->OnScoreChanged(score);
  }
  Text* Line() { return journey()->hud.Get(); }
  // Runs frames until the travel under way (wait and warp) is over.
  void FinishTravel() {
    FramesUntil([&] { return !journey()->pending; }, 400);
  }
};

TEST_F(JourneyTest, ThresholdsCountFromTheStartingArea) {
  Play();
  EXPECT_EQ(journey()->startIndex, 0);
  EXPECT_EQ(journey()->NextIndex(), 1);
  EXPECT_EQ(journey()->PointsToNext(0), 100);
  EXPECT_EQ(journey()->PointsToNext(150), 0);  // never below 0
  Score(99);
  EXPECT_FALSE(journey()->pending);
  Score(100);  // exactly the threshold
  EXPECT_TRUE(journey()->pending);
  FinishTravel();
  EXPECT_EQ(journey()->currentIndex, 1);
  EXPECT_EQ(Areas::CurrentIndex(), 1);
  EXPECT_TRUE(Areas::IsUnlocked(1));
  EXPECT_EQ(journey()->PointsToNext(100), 200);  // a2 at 300 from a0
  Score(299);
  EXPECT_FALSE(journey()->pending);
  Score(300);
  FinishTravel();
  EXPECT_EQ(journey()->currentIndex, 2);
  EXPECT_EQ(journey()->NextIndex(), -1);
  EXPECT_EQ(journey()->PointsToNext(300), -1);
  Score(5000);
  EXPECT_FALSE(journey()->pending);
  EXPECT_EQ(Journey::RunAreaId(), "a0");  // the run still files its score under its start
}

TEST_F(JourneyTest, ARunStartedInTheSecondAreaReachesTheThirdAt200) {
  SaveSystem::UnlockArea("a1");
  SaveSystem::SetSelectedArea("a1");
  Play();
  EXPECT_EQ(journey()->startIndex, 1);
  EXPECT_EQ(Journey::RunAreaId(), "a1");
  Score(199);
  EXPECT_FALSE(journey()->pending);
  Score(200);
  FinishTravel();
  EXPECT_EQ(journey()->currentIndex, 2);
  EXPECT_EQ(Areas::Current().id, "a2");
}

TEST_F(JourneyTest, TheTravelWaitsThenUnlocksSelectsAndWarpsSwappingTheLookHalfWay) {
  Play();
  Score(100);
  Frames(35);  // 0.547 s: still waiting
  EXPECT_FALSE(SpaceFX::Warping);
  EXPECT_FALSE(Areas::IsUnlocked(1));
  Frames(1);  // 0.5625 s
  EXPECT_TRUE(SpaceFX::Warping);
  EXPECT_TRUE(Areas::IsUnlocked(1));
  EXPECT_EQ(Areas::CurrentIndex(), 1);
  EXPECT_EQ(journey()->currentIndex, 0);  // the look changes only at the swap
  FramesUntil([&] { return journey()->currentIndex == 1; });
  EXPECT_TRUE(SpaceFX::Warping);
  // The look is applied under the flash; the old picture is hidden until the warp ends.
  EXPECT_EQ(glm::vec3(bg()->color), glm::vec3(Areas::All()[1]->backgroundTint));
  EXPECT_EQ(bg()->color.a, 0);
  FinishTravel();
  EXPECT_FALSE(SpaceFX::Warping);
  EXPECT_EQ(bg()->sprite.Get(), Areas::All()[1]->background.Get());
}

TEST_F(JourneyTest, OneIncrementPastTwoThresholdsTravelsTwiceInTurn) {
  Play();
  Score(350);
  EXPECT_TRUE(journey()->pending);
  Score(360);  // ignored while scheduled
  FramesUntil([&] { return journey()->currentIndex == 1 && !SpaceFX::Warping; });
  // The first warp's end checks the score again and schedules the next travel at once.
  EXPECT_TRUE(journey()->pending);
  EXPECT_EQ(Areas::CurrentIndex(), 1);
  FinishTravel();
  EXPECT_EQ(journey()->currentIndex, 2);
  EXPECT_EQ(Areas::CurrentIndex(), 2);
}

TEST_F(JourneyTest, AGameOverDuringTheWaitAbandonsTheTravel) {
  Play();
  Score(100);
  Frames(10);
  gameManager()->gameIsOver = true;
  Frames(40);
  EXPECT_FALSE(journey()->pending);
  EXPECT_FALSE(SpaceFX::Warping);
  EXPECT_FALSE(Areas::IsUnlocked(1));
  EXPECT_EQ(Areas::CurrentIndex(), 0);
  EXPECT_EQ(journey()->currentIndex, 0);
}

TEST_F(JourneyTest, TheNextAreaLineSitsUnderTheScoreAndShowsWhatIsLeft) {
  Boot();
  Frames(1);
  Text* line = Line();
  ASSERT_NE(line, nullptr);
  EXPECT_FALSE(line->enabled());  // no run on screen yet
  EXPECT_EQ(line->gameObject()->name(), "NextArea");
  EXPECT_EQ(line->gameObject()->parent(), GameObject::Find("Canvas"));
  RectTransform* rt = line->rectTransform();
  EXPECT_EQ(rt->anchorMin(), glm::vec2(0.5f, 1));
  EXPECT_EQ(rt->anchorMax(), glm::vec2(0.5f, 1));
  EXPECT_EQ(rt->pivot(), glm::vec2(0.5f, 1));
  EXPECT_EQ(rt->size(), glm::vec2(420, 34));
  EXPECT_EQ(rt->anchoredPosition(), glm::vec2(0, -90 - 30));
  EXPECT_EQ(line->fontSize, 19);
  EXPECT_EQ(line->alignment, TextAnchor::MiddleCenter);
  EXPECT_FALSE(line->raycastTarget);

  gameManager()->StartButton();
  Frames(1);
  ASSERT_TRUE(line->enabled());
  EXPECT_EQ(line->text, "PRÓXIMO: <color=#FF8000>ÁREA 1</color>  \u00B7  faltan 100");
  EXPECT_EQ(line->color, Color(1, 1, 1, 0.85f));
  scoreManager()->score = 40;
  Frames(1);
  EXPECT_EQ(line->text, "PRÓXIMO: <color=#FF8000>ÁREA 1</color>  \u00B7  faltan 60");

  Score(120);
  Frames(1);
  EXPECT_EQ(line->text,
            "PRÓXIMO: <color=#FF8000>ÁREA 1</color>  \u00B7  faltan 0");  // while waiting
  FramesUntil([] { return SpaceFX::Warping; });
  Frames(1);
  EXPECT_FALSE(line->enabled());  // hidden during the warp
  FinishTravel();
  Frames(1);
  ASSERT_TRUE(line->enabled());
  EXPECT_EQ(line->text, "PRÓXIMO: <color=#FF8000>ÁREA 2</color>  \u00B7  faltan 180");

  Score(300);
  FinishTravel();
  Frames(1);
  EXPECT_FALSE(line->enabled());  // the last area has no next one
}

TEST_F(JourneyTest, AReloadRestartsTheJourneyFromTheAreaReached) {
  Play();
  Score(100);
  FinishTravel();
  engine->LoadScene(0);
  Frames(1);
  EXPECT_EQ(journey()->startIndex, 1);
  EXPECT_EQ(Journey::RunAreaId(), "a1");
  EXPECT_EQ(journey()->PointsToNext(0), 200);
}

}  // namespace
}  // namespace orv::test
