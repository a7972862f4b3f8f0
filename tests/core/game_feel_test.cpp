// Motion and feedback around the game flow: the back key and the window's focus, the labels
// after a store loaded late, the end panel held behind the no-room cue, the record mark, the
// refused tap, the first-run hint, the one-time tips, the combo pop and the skin cards'
// selection mark.
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "areas/area_theme.h"
#include "areas/areas.h"
#include "core/board_fit.h"
#include "core/count_up.h"
#include "core/first_run_hint.h"
#include "core/floating_label.h"
#include "core/panel_presenter.h"
#include "core/play_feedback.h"
#include "core/play_tips.h"
#include "core/score_manager.h"
#include "core/slot_ghosts.h"
#include "effects/space_fx.h"
#include "engine/input/app_signals.h"
#include "engine/input/haptics.h"
#include "engine/input/tap_router.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "progress/save_system.h"
#include "progress/vibration.h"
#include "sound/audio_manager.h"
#include "tests/support/flow_fixture.h"
#include "tests/support/foreign_lock.h"

namespace orv::test {
namespace {

class GameFeelTest : public FlowTest {
 protected:
  void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
  CanvasGroup* Group(const char* panel) { return Obj(panel)->GetComponent<CanvasGroup>(); }
  static constexpr const char* SkinLock2 = "/Canvas/SkinsPanel/SafeArea/Skin2/Lock";

  // The slot ghosts in the scene, split by their tint: red (a taken slot at the end, any slot
  // of a refused tap) and the others.
  struct Ghosts {
    int red = 0, other = 0;
  };
  Ghosts CountGhosts() {
    Ghosts g;
    for (SpriteRenderer* sr : FindObjectsOfType<SpriteRenderer>())
      if (sr->gameObject()->name() == "SlotGhost" && sr->color.a > 0.05f)
        ++(sr->color.g < 0.5f ? g.red : g.other);
    return g;
  }
  int GhostObjects() {
    int n = 0;
    for (SpriteRenderer* sr : FindObjectsOfType<SpriteRenderer>())
      n += sr->gameObject()->name() == "SlotGhost";
    return n;
  }
  // The tip line on screen, or null.
  Text* TipLine() {
    GameObject* go = engine.FindPath("/Canvas/Tip", false);
    return go ? go->GetComponent<Text>() : nullptr;
  }
};

TEST_F(GameFeelTest, TheBackKeyClosesTheTopPanelOrPausesAndResumes) {
  Frames(1);
  Press("/Canvas/StartPanel/SafeArea/SkinsButton");
  AppSignals::Of(engine).PushBack();
  Frames(1);
  EXPECT_TRUE(Shown(StartPanel));
  EXPECT_FALSE(Shown(SkinsPanel));

  AppSignals::Of(engine).PushBack();  // on the start panel there is nothing to close
  Frames(1);
  EXPECT_TRUE(Shown(StartPanel));

  Play();
  AppSignals::Of(engine).PushBack();
  Frames(1);
  EXPECT_TRUE(Shown(PausedPanel));
  EXPECT_EQ(Time::timeScale(), 0);
  AppSignals::Of(engine).PushBack();
  Frames(1);
  EXPECT_FALSE(Shown(PausedPanel));
  EXPECT_EQ(Time::timeScale(), 1);
}

TEST_F(GameFeelTest, LosingTheWindowPausesARunInPlayAndStopsTheMusic) {
  Frames(1);
  AudioManager* audio = FindObjectOfType<AudioManager>();
  // On the start panel: no pause, but the music goes quiet and comes back.
  AppSignals::Of(engine).SetFocused(false);
  Frames(1);
  EXPECT_TRUE(Shown(StartPanel));
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_FALSE(audio->backgroundMusicSource()->isPlaying());
  AppSignals::Of(engine).SetFocused(true);
  Frames(1);
  EXPECT_TRUE(audio->backgroundMusicSource()->isPlaying());

  Play();
  AppSignals::Of(engine).SetFocused(false);
  Frames(1);
  EXPECT_TRUE(Shown(PausedPanel));
  EXPECT_EQ(Time::timeScale(), 0);
  EXPECT_FALSE(audio->backgroundMusicSource()->isPlaying());
  // Coming back keeps the pause: the player resumes when ready.
  AppSignals::Of(engine).SetFocused(true);
  Frames(1);
  EXPECT_TRUE(Shown(PausedPanel));
  EXPECT_FALSE(audio->backgroundMusicSource()->isPlaying());
}

// A store that another program kept locked at start is loaded during play: the token label, the
// best score, the shop's locks and the sound switch show the merged progress at once, not what
// was played on defaults.
TEST_F(GameFeelTest, AStoreLoadedLateShowsTheMergedProgressAtOnce) {
  char pattern[] = "/tmp/orv-late-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string file = std::string(pattern) + "/prefs.db";
  {
    PrefStore earlier;
    ASSERT_TRUE(earlier.Open(file));
    earlier.SetInt("Token", 40);
    earlier.SetInt("HighScore", 900);
    earlier.SetInt("Skin2Unlocked", 1);
    earlier.SetInt("Audio", 1);  // sound off
    earlier.Save();
  }
  {
    test::ForeignLock other(file);
    store.SetLateLoadMerge(SaveSystem::MergeLateLoad);
    ASSERT_TRUE(store.Open(file));
    Reload();
    Frames(1);
    scoreManager()->AddTokens(3, false);
    EXPECT_EQ(Label(TokenLabel)->text, "3");
    EXPECT_EQ(Label(BestLabel)->text, "BEST 0");
    EXPECT_TRUE(Shown(SkinLock2));
    EXPECT_FALSE(Shown(MuteMark));
  }
  for (int i = 0; i < 120 && store.status() == PrefStore::Status::Waiting; ++i) {
    Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  Frames(1);
  EXPECT_EQ(SaveSystem::Tokens(), 43);
  EXPECT_EQ(Label(TokenLabel)->text, "43");
  EXPECT_EQ(Label(BestLabel)->text, "BEST 900");
  EXPECT_FALSE(Shown(SkinLock2));
  EXPECT_TRUE(Shown(MuteMark));
  EXPECT_FALSE(FindObjectOfType<AudioManager>()->backgroundMusicSource()->isPlaying());
  store.Close();
  std::filesystem::remove_all(pattern);
}

TEST_F(GameFeelTest, APauseMidWarpShowsThePanelOverTheFlashAndItsButtonsWork) {
  Play();
  SpaceFX::Instance()->Warp(Areas::All()[1], nullptr, nullptr);
  Seconds(SpaceFX::WarpDuration * 0.45f);  // the flash is close to its peak
  UiImage* flash = Obj("/Canvas/Flash")->GetComponent<UiImage>();
  EXPECT_GT(flash->color.a, 0.5f);
  AppSignals::Of(engine).SetFocused(false);
  Frames(2);
  ASSERT_TRUE(Shown(PausedPanel));
  EXPECT_EQ(flash->color.a, 0);
  EXPECT_FALSE(flash->raycastTarget);
  Seconds(PanelPresenter::PanelFade + 0.05f);
  GameObject* resume = Obj("/Canvas/PausedPanel/SafeArea/ResumeButton");
  EXPECT_TRUE(ClickObject(resume));  // a real tap, through the raycast
  Frames(1);
  EXPECT_FALSE(Shown(PausedPanel));
  EXPECT_EQ(Time::timeScale(), 1);
  // The warp goes on where it stopped, its flash back over the screen.
  EXPECT_TRUE(SpaceFX::Warping);
  EXPECT_GT(flash->color.a, 0.5f);
  EXPECT_TRUE(flash->raycastTarget);
  Seconds(SpaceFX::WarpDuration);
  EXPECT_FALSE(SpaceFX::Warping);
}

TEST_F(GameFeelTest, ScoreAndTokensRollUpOnTheirLabelsWhileTheTextIsExactAtOnce) {
  Play();
  ScoreManager* sm = FindObjectOfType<ScoreManager>();
  const int tokens = SaveSystem::Tokens();
  sm->IncrementScore(40, false);
  sm->IncrementToken(25);
  Frames(3);
  EXPECT_EQ(Label(ScoreLabel)->text, "40");
  EXPECT_EQ(Label(TokenLabel)->text, std::to_string(tokens + 25));
  // Drawn: a value on the way up, never past the end.
  for (const char* path : {ScoreLabel, TokenLabel}) {
    const std::string& drawn = Label(path)->displayText;
    ASSERT_FALSE(drawn.empty()) << path;
    EXPECT_LT(std::stoll(drawn), std::stoll(Label(path)->text)) << path;
  }
  const long long midway = std::stoll(Label(ScoreLabel)->displayText);
  EXPECT_GT(midway, 0);
  // A second gain mid-roll carries on from the number shown.
  sm->IncrementScore(10, false);
  Frames(1);
  EXPECT_GE(std::stoll(Label(ScoreLabel)->displayText), midway);
  Seconds(CountUp::RollTime + 0.05f);
  EXPECT_TRUE(Label(ScoreLabel)->displayText.empty());
  EXPECT_TRUE(Label(TokenLabel)->displayText.empty());

  // Spending shows at once.
  sm->DecrementToken(5);
  Frames(1);
  EXPECT_TRUE(Label(TokenLabel)->displayText.empty());
  EXPECT_EQ(Label(TokenLabel)->text, std::to_string(tokens + 20));

  // The end panel shows the exact score even when the run ends mid-roll.
  EndRunByPlay();
  EXPECT_EQ(Label(EndScore)->text, Label(ScoreLabel)->text);
  EXPECT_EQ(Label(EndScore)->text, std::to_string(sm->score));
}

TEST_F(GameFeelTest, TheEndPanelIsShownAtOnceButAppearsAfterTheNoRoomCue) {
  Play();
  EndRunByPlay();
  ASSERT_TRUE(gameManager()->gameIsOver);
  EXPECT_TRUE(Shown(EndPanel));  // the flow's state is immediate
  Frames(2);
  ASSERT_NE(Group(EndPanel), nullptr);
  EXPECT_EQ(Group(EndPanel)->alpha, 0);
  EXPECT_FALSE(Group(EndPanel)->blocksRaycasts);  // taps reach the board it does not yet cover
  EXPECT_NE(GameObject::Find("Canvas/NoRoom"), nullptr);

  Seconds(PanelPresenter::NoRoomHold + PanelPresenter::PanelFade + 0.1f);
  EXPECT_EQ(Group(EndPanel)->alpha, 1);
  EXPECT_TRUE(Group(EndPanel)->blocksRaycasts);
  EXPECT_EQ(GameObject::Find("Canvas/NoRoom"), nullptr);
  // The piece that found no room is back to its own colour and place.
  for (int i = 0; i < currentPiece()->childCount(); ++i)
    EXPECT_EQ(currentPiece()->GetChild(i)->GetComponent<SpriteRenderer>()->color, Color(1));
  EXPECT_EQ(currentPiece()->localPosition(), glm::vec3(0));
}

TEST_F(GameFeelTest, PanelsFadeInOnTheRealClockSoAPauseDoesNotFreezeThem) {
  Play();
  Press(PauseButton);
  Frames(1);
  EXPECT_LT(Group(PausedPanel)->alpha, 1);
  Seconds(PanelPresenter::PanelFade + 0.05f);
  EXPECT_EQ(Group(PausedPanel)->alpha, 1);
  EXPECT_EQ(Obj(PausedPanel)->transform()->GetChild(0)->localScale(), glm::vec3(1));

  // Closing: the panel is gone at once, its backdrop fades out as a veil that takes no taps.
  Press("/Canvas/PausedPanel/SafeArea/ResumeButton");
  EXPECT_FALSE(Shown(PausedPanel));
  Frames(2);
  GameObject* veil = GameObject::Find("Canvas/PanelVeil");
  ASSERT_NE(veil, nullptr);
  auto* image = veil->GetComponent<UiImage>();
  EXPECT_GT(image->color.a, 0);
  EXPECT_LT(image->color.a, Obj(PausedPanel)->GetComponent<UiImage>()->color.a);
  EXPECT_FALSE(image->raycastTarget);
  Seconds(PanelPresenter::PanelFade + 0.05f);
  EXPECT_EQ(GameObject::Find("Canvas/PanelVeil"), nullptr);
}

TEST_F(GameFeelTest, TheRecordMarkShowsOnlyForANewBest) {
  SaveSystem::SubmitScore("classic", 50);
  Play();
  EndRunByPlay();  // 1 point: below the best
  EXPECT_FALSE(Shown("/Canvas/EndPanel/SafeArea/NewRecord"));
  Reload();
  SaveSystem::SubmitScore("classic", 0);
  PlayerPrefs::DeleteAll();
  Reload();
  Play();
  EndRunByPlay();
  EXPECT_TRUE(Shown("/Canvas/EndPanel/SafeArea/NewRecord"));
}

TEST_F(GameFeelTest, ARefusedTapShakesItsCircleHardAndFlashesTheSlotsItNeeded) {
  Play();
  Fill(2, {0});
  SetCurrentPiece(2, 5);  // needs slots 5 (free) and 0 (taken)
  circle(2)->OnTap();
  float widest = 0;
  bool flashed = false, piecesFlashed = false;
  Transform* landed = circle(2)->transform()->GetChild(Circle::FixedChildren);
  auto* inTheWay = landed->GetChild(0)->GetComponent<SpriteRenderer>();
  for (int f = 0; f < 12; ++f) {
    Frames(1);
    widest = std::max(widest,
                      std::abs(circle(2)->transform()->position().x - circle(2)->startPosition.x));
    flashed = flashed || CountGhosts().red == 2;
    piecesFlashed = piecesFlashed || inTheWay->color != Color(1);
  }
  // Several pixels on a phone: a world unit is about 75 px at 540 x 960.
  EXPECT_GE(widest, 0.1f);
  EXPECT_TRUE(flashed);  // a red ghost on each slot the piece needed
  EXPECT_TRUE(piecesFlashed);

  Seconds(0.5f);
  EXPECT_EQ(GhostObjects(), 0);
  EXPECT_EQ(inTheWay->color, Color(1));
  EXPECT_EQ(circle(2)->transform()->position(), circle(2)->startPosition);
  EXPECT_EQ(circle(2)->fullSlicesCount, 1);
  EXPECT_TRUE(circle(2)->isEmpty[5]);
}

// Each tip once per player: shown the first time, stored through the save system, never again
// (not in this run, not after a reload); it sits under the board and lets taps through.
TEST_F(GameFeelTest, EachTipShowsOnceWhenItsMomentFirstComes) {
  struct Case {
    const char* what;
    PlayTips::Tip tip;
    std::string_view text;
    std::function<void()> moment;
  };
  const Case cases[] = {
      {"refused tap", PlayTips::Tip::NoFit, PlayTips::NoFitText,
       [this] {
         Fill(2, {0});
         SetCurrentPiece(1, 0);
         circle(2)->OnTap();
       }},
      {"one slice from full", PlayTips::Tip::FullCircle, PlayTips::FullCircleText,
       [this] {
         Fill(4, {0, 1, 2, 3});
         SetCurrentPiece(1, 4);
         TapAndLand(4);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlayerPrefs::DeleteAll();
    Reload();
    Play();
    c.moment();
    Frames(2);
    ASSERT_NE(TipLine(), nullptr);
    EXPECT_EQ(TipLine()->text, c.text);
    EXPECT_TRUE(SaveSystem::HintDone(PlayTips::Name(c.tip)));

    // Under every circle of the board.
    Canvas* canvas = AreaTheme::GameCanvas();
    auto* rt = RectTransform::Of(TipLine()->transform());
    const float top = rt->anchoredPosition().y + rt->size().y * 0.5f;
    for (int k = 1; k <= 6; ++k)
      EXPECT_LT(
          top,
          CanvasPointOf(*canvas, circle(k)->transform()->position() - glm::vec3(0, 0.65f, 0)).y)
          << k;
    // A tap goes through to the board while the tip shows.
    SetCurrentPiece(1, 3);
    TapAndLand(3);
    EXPECT_EQ(PiecesOn(3), 1);

    Seconds(PlayTips::TipTime + 0.1f);
    EXPECT_EQ(TipLine(), nullptr);
    Reload();
    Play();
    c.moment();
    Frames(2);
    EXPECT_EQ(TipLine(), nullptr);  // seen: not in the next run
  }
}

TEST_F(GameFeelTest, BothTipsInOneFrameShowOneAfterTheOther) {
  Play();
  Fill(4, {0, 1, 2, 3, 4});
  Fill(2, {0});
  SetCurrentPiece(1, 0);
  circle(2)->OnTap();
  Frames(2);
  ASSERT_NE(TipLine(), nullptr);
  const std::string first = TipLine()->text;
  Seconds(PlayTips::TipTime + 0.1f);
  ASSERT_NE(TipLine(), nullptr);
  EXPECT_NE(TipLine()->text, first);
  EXPECT_TRUE(SaveSystem::HintDone("NoFit"));
  EXPECT_TRUE(SaveSystem::HintDone("FullCircle"));
}

// The end explains itself: while the panel waits, the final score stays where it was and every
// circle shows the piece's shape on its slots, red where they are taken; then all of it goes.
TEST_F(GameFeelTest, TheEndCueKeepsTheScoreAndShowsWhereEachCircleLacksRoom) {
  Play();
  EndRunByPlay();  // a three-slice piece at slot 0 and a full board but slot 4 of circle 1
  ASSERT_TRUE(gameManager()->gameIsOver);
  Seconds(0.4f);
  EXPECT_FALSE(Label(ScoreLabel)->enabled());  // the play display's label is off, as ever
  GameObject* copy = engine.FindPath("/Canvas/PlayDisplay/SafeArea/FinalScore", false);
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->GetComponent<Text>()->enabled());
  EXPECT_EQ(copy->GetComponent<Text>()->text, Label(ScoreLabel)->text);
  EXPECT_GT(copy->GetComponent<Text>()->color.a, 0.9f);
  // Six circles, three slots each (0-2), all taken: eighteen red ghosts.
  const Ghosts g = CountGhosts();
  EXPECT_EQ(g.red, 18);
  EXPECT_EQ(g.other, 0);

  Seconds(PanelPresenter::NoRoomHold + PanelPresenter::PanelFade);
  EXPECT_EQ(GhostObjects(), 0);
  EXPECT_EQ(engine.FindPath("/Canvas/PlayDisplay/SafeArea/FinalScore", true), nullptr);
  EXPECT_EQ(Group(EndPanel)->alpha, 1);
}

// On a tablet the board grows down towards the banner: the no-room tag still sits under it.
TEST_F(GameFeelTest, OnATabletTheNoRoomTagStaysUnderTheBoard) {
  Screen::SetSize(768, 1024);
  Play();
  Frames(1);
  EndRunByPlay();
  Seconds(0.3f);
  Canvas* canvas = AreaTheme::GameCanvas();
  auto* rt = RectTransform::Of(Obj("/Canvas/NoRoom")->transform());
  const float top = rt->anchoredPosition().y + 23.0f * rt->localScale().y;  // half the letters
  const float radius = 0.65f * Obj("/Board")->transform()->localScale().y;
  for (int k = 1; k <= 6; ++k)
    EXPECT_LT(
        top, CanvasPointOf(*canvas, circle(k)->transform()->position() - glm::vec3(0, radius, 0)).y)
        << k;
  Screen::SetSize(540, 960);
}

TEST_F(GameFeelTest, TheEndCueTellsFreeSlotsFromTakenOnes) {
  Play();
  for (int k = 2; k <= 6; ++k) Fill(k, {0, 1, 2, 3, 4, 5});
  Fill(1, {0, 2, 4});  // a two-slice piece at slot 0 finds slot 1 free and slot 0 taken
  SetPreview(2, 0);
  SetCurrentPiece(1, 5);
  TapAndLand(1);
  ASSERT_TRUE(gameManager()->gameIsOver);
  Seconds(0.4f);
  const Ghosts g = CountGhosts();
  EXPECT_EQ(g.other, 1);
  EXPECT_EQ(g.red, 11);
}

// A refused tap ticks; a clear pulses longer for each neighbour that bursts with it; the stored
// switch turns both off.
TEST_F(GameFeelTest, RefusedTapsAndClearsPulseWhileVibrationIsOn) {
  const HapticsState& haptics = Haptics::Of(engine);
  Play();
  Fill(2, {0});
  SetCurrentPiece(1, 0);
  circle(2)->OnTap();
  ASSERT_EQ(haptics.pulses(), 1u);
  EXPECT_EQ(haptics.recent().back().milliseconds, Vibration::RefusedMs);

  Fill(1, {1});           // neighbour of circle 2 with a piece
  Fill(3, {});            // the other neighbour, empty
  Fill(2, {1, 2, 3, 4});  // with the refused slot 0 taken, only slot 5 is free
  SetCurrentPiece(1, 5);
  TapAndLand(2);
  ASSERT_EQ(haptics.pulses(), 2u);
  EXPECT_EQ(haptics.recent().back().milliseconds, Vibration::ClearMs + Vibration::ClearStepMs);

  SaveSystem::SetVibrationOn(false);
  Fill(4, {0});
  SetCurrentPiece(1, 0);
  circle(4)->OnTap();
  Fill(5, {1, 2, 3, 4, 5});
  SetCurrentPiece(1, 0);
  TapAndLand(5);
  EXPECT_EQ(circle(5)->fullSlicesCount, 0);  // it did clear
  EXPECT_EQ(haptics.pulses(), 2u);
}

TEST_F(GameFeelTest, TheFirstRunHintShowsUntilTheFirstPlacementAndThenNeverAgain) {
  Play();
  Frames(2);
  GameObject* hint = engine.FindPath("/Canvas/Hint", true);
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(hint->activeSelf());
  SetCurrentPiece(1, 0);
  TapAndLand(1);
  Frames(1);
  EXPECT_EQ(PlayerPrefs::GetInt("HintDone"), 1);  // the key older saves know
  EXPECT_EQ(engine.FindPath("/Canvas/Hint", true), nullptr);
  Reload();
  Play();
  Frames(2);
  EXPECT_EQ(engine.FindPath("/Canvas/Hint", true), nullptr);
}

// The "+N" of a landing, a combo's pop and a token's flight end when the clock stops, so nothing
// frozen shows over the pause panel; in play they run their course.
TEST_F(GameFeelTest, APauseEndsTheScorePopupsAndFlyingTokens) {
  Play();
  Fill(2, {1, 2, 3, 4, 5});
  Fill(3, {0});  // a neighbour with a piece: a combo too
  SetCurrentPiece(1, 0);
  TapAndLand(2);  // a clear: points and tokens on their way
  ASSERT_NE(engine.FindPath("/Canvas/ScorePopup", true), nullptr);
  ASSERT_NE(engine.FindPath("/Canvas/FlyingToken", true), nullptr);
  ASSERT_NE(engine.FindPath("/Canvas/Combo", true), nullptr);
  Press(PauseButton);
  Frames(2);
  EXPECT_EQ(engine.FindPath("/Canvas/ScorePopup", true), nullptr);
  EXPECT_EQ(engine.FindPath("/Canvas/FlyingToken", true), nullptr);
  EXPECT_EQ(engine.FindPath("/Canvas/Combo", true), nullptr);
}

TEST_F(GameFeelTest, TheSelectedSkinsCardIsMarked) {
  auto marked = [&] {
    int which = -1;
    for (int i = 1; i <= 5; ++i)
      if (Shown("/Canvas/SkinsPanel/SafeArea/Skin" + std::to_string(i) + "/Selected")) {
        EXPECT_EQ(which, -1) << "two marks";
        which = i;
      }
    return which;
  };
  Frames(1);
  EXPECT_EQ(marked(), 1);
  SaveSystem::SetTokens(60);
  Press("/Canvas/StartPanel/SafeArea/SkinsButton");
  Press("/Canvas/SkinsPanel/SafeArea/Skin2");  // bought and selected
  EXPECT_EQ(marked(), 2);
  EXPECT_EQ(Label("/Canvas/SkinsPanel/SafeArea/Skin2/Selected/InUse")->text, "EN USO");
  Press("/Canvas/SkinsPanel/SafeArea/Skin4");  // too dear: the selection stays
  EXPECT_EQ(marked(), 2);
  SaveSystem::SetSelectedSkin(9);
  Reload();
  EXPECT_EQ(marked(), 5);
}

}  // namespace
}  // namespace orv::test

namespace orv::test {
namespace {

TEST_F(GameFeelTest, OnATabletTheBoardGrowsAndPiecesStillLandOnTheirCircles) {
  EXPECT_FLOAT_EQ(BoardFit::ScaleFor(0.5625f), 1);
  EXPECT_FLOAT_EQ(BoardFit::ScaleFor(9.0f / 19.5f), 1);  // tall phones as designed
  EXPECT_FLOAT_EQ(BoardFit::ScaleFor(0.75f), BoardFit::TabletScale);
  EXPECT_FLOAT_EQ(BoardFit::ScaleFor(1.0f), BoardFit::TabletScale);

  Screen::SetSize(768, 1024);
  Play();
  Frames(1);
  EXPECT_FLOAT_EQ(Obj("/Board")->transform()->localScale().x, BoardFit::TabletScale);
  EXPECT_EQ(circle(3)->startPosition, circle(3)->transform()->position());
  SetCurrentPiece(1, 0);
  TapAndLand(3);
  EXPECT_EQ(PiecesOn(3), 1);
  Transform* landed = circle(3)->transform()->GetChild(Circle::FixedChildren);
  EXPECT_NEAR(glm::distance(landed->position(), circle(3)->transform()->position()), 0, 1e-4f);

  Screen::SetSize(540, 960);
  Frames(1);
  EXPECT_FLOAT_EQ(Obj("/Board")->transform()->localScale().x, 1);
  EXPECT_EQ(circle(3)->startPosition, circle(3)->transform()->position());
}

}  // namespace
}  // namespace orv::test

namespace orv::test {
namespace {

TEST_F(GameFeelTest, TheTokenCounterHoldsSixDigitsOnOneLine) {
  SaveSystem::SetTokens(999999);
  Reload();
  Text* label = Label(TokenLabel);
  ASSERT_EQ(label->text, "999999");
  EXPECT_LE(label->PreferredSize(RectAxis::Horizontal), label->rectTransform()->size().x);
}

}  // namespace
}  // namespace orv::test
