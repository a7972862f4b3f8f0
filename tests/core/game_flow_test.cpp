/*
 * Plays the game's scene through the flow fixture one step at a time: a test presses buttons by
 * path, taps circles or calls the managers directly, advances some frames, then compares panels,
 * labels, clock, score and stored preferences with what that step should leave. Seven visibility
 * flags are gathered into one value, so a whole screen state is compared at once. The
 * parameterised revive cases reuse the same fixture with different boards. One test uses no engine
 * and measures the scene's JSON instead. Area records and the clock are reached through static
 * calls, so some tests put back what they change.
 */
#include <algorithm>
#include <fstream>
#include <functional>
#include <limits>
#include <ostream>

#include <nlohmann/json.hpp>

#include "engine/core/type_info.h"
#include "engine/input/tap_router.h"
#include "engine/render/screen.h"
#include "tests/support/flow_fixture.h"

namespace orv::test {
namespace {

// What the panels and the play display show.
struct Screenful {
  // The order of these flags is a contract: Now() and the constants below fill them by position,
  // so a flag added or moved here must move there too. The compiler would accept a swapped pair,
  // since all are bool.
  bool start, end, skins, paused, pauseButton, scoreOn, nextOn;
  // Comparing all members means that a panel left showing by mistake fails a test just as a
  // missing one does.
  bool operator==(const Screenful&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print both sides of a failed
// comparison with named flags instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Screenful& s) {
  return os << "start " << s.start << " end " << s.end << " skins " << s.skins << " paused "
            << s.paused << " pauseButton " << s.pauseButton << " score " << s.scoreOn << " next "
            << s.nextOn;
}

class GameFlowTest : public FlowTest {
 protected:
  // Reads the live scene on each call, so it must be called again after every press. The first
  // five flags come from objects being shown, the last two from the label components being
  // enabled.
  Screenful Now() {
    return {Shown(StartPanel),          Shown(EndPanel),    Shown(SkinsPanel),
            Shown(PausedPanel),         Shown(PauseButton), Label(ScoreLabel)->enabled(),
            Label(NextLabel)->enabled()};
  }
  static constexpr Screenful AtStart{true, false, false, false, false, false, false};
  static constexpr Screenful Playing{false, false, false, false, true, true, true};
  // The next-piece label stays enabled under the pause panel while the score label does not.
  static constexpr Screenful Paused{false, false, false, true, false, false, true};
  static constexpr Screenful Skins{false, false, true, false, false, false, false};
  static constexpr Screenful Over{false, true, false, false, false, false, false};
};

// ---------------------------------------------------------------- panels and buttons

TEST_F(GameFlowTest, TheEngineTimingIsSetWhenTheSceneIsBuilt) {
  EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.01f);
  EXPECT_FLOAT_EQ(Time::maximumDeltaTime(), 0.1f);
  EXPECT_FLOAT_EQ(Time::maximumParticleDeltaTime(), 0.03f);
}

TEST_F(GameFlowTest, ThePanelsFollowTheButtonsAsTheSceneBindsThem) {
  Frames(1);
  EXPECT_EQ(Now(), AtStart);
  EXPECT_FALSE(mainCircle()->enabled());

  Press("/Canvas/StartPanel/SafeArea/SkinsButton");
  EXPECT_EQ(Now(), Skins);
  Press("/Canvas/SkinsPanel/SafeArea/BackButton");
  EXPECT_EQ(Now(), AtStart);

  Press("/Canvas/StartPanel/SafeArea/PlayButton");
  EXPECT_EQ(Now(), Playing);
  EXPECT_TRUE(mainCircle()->enabled());
  // The play button alone is not relied on to produce a piece: a frame runs before the test asks
  // for one.
  Frames(1);
  EXPECT_NE(currentPiece(), nullptr);

  Press(PauseButton);
  EXPECT_EQ(Now(), Paused);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  Press("/Canvas/PausedPanel/SafeArea/ResumeButton");
  EXPECT_EQ(Now(), Playing);
  EXPECT_EQ(Time::timeScale(), 1.0f);

  EndRunByPlay();
  EXPECT_TRUE(gameManager()->gameIsOver);
  EXPECT_EQ(Now(), Over);
  EXPECT_TRUE(Shown(ReviveButton));
  EXPECT_NE(currentPiece(), nullptr);  // the piece and the board stay as they are

  Press("/Canvas/EndPanel/SafeArea/RestartButton");
  // The Ref is taken before the reload and tests false once its object is gone, which tells a
  // rebuilt scene from an old manager whose fields were merely reset.
  const Ref<GameManager> old = gameManager();
  Frames(ReloadFrames);
  EXPECT_FALSE(old);  // a new scene
  EXPECT_EQ(Now(), AtStart);
  EXPECT_EQ(scoreManager()->score, 0);
  EXPECT_EQ(currentPiece(), nullptr);
}

TEST_F(GameFlowTest, EveryButtonOfTheSceneCallsARegisteredMethodOnAnObjectThatHasIt) {
  int buttons = 0;
  // The walk must also reach buttons in panels that are not showing, or the total below would fall
  // short.
  engine.ForEachObject(
      [&](GameObject* go) {
        Button* b = go->GetComponent<Button>();
        if (!b) return;
        ++buttons;
        // An ASSERT inside the lambda returns from the lambda alone: the rest of this button is
        // skipped, the walk goes on to the next object, and several broken buttons can be reported
        // in one run.
        ASSERT_FALSE(b->onClick.persistentCalls.empty()) << go->Path();
        for (const PersistentCall& call : b->onClick.persistentCalls) {
          // A call is stored as type and method joined by a dot: "GameManager.StartButton" splits
          // into "GameManager" and "StartButton". Without a dot, find gives npos, and npos + 1
          // wraps to 0, so the whole text is looked up both as type and as method.
          const std::size_t dot = call.call.find('.');
          const TypeInfo* type = TypeRegistry::Find(call.call.substr(0, dot));
          ASSERT_NE(type, nullptr) << go->Path() << " " << call.call;
          EXPECT_TRUE(type->methods.contains(call.call.substr(dot + 1)))
              << go->Path() << " " << call.call;
          // The target is dereferenced next, so an unset one has to stop here. Having a target is
          // not enough either: it must carry a component of the type that the call names.
          ASSERT_TRUE(call.target) << go->Path();
          EXPECT_NE(call.target->GetComponent(*type), nullptr) << go->Path() << " " << call.call;
        }
      },
      true);
  // start 6, skins 7, pause 4, end 3, settings 5, the play display's pause, the test ads' 3
  EXPECT_EQ(buttons, 29);
}

// Types reach the registry only through the modules' Register…Types functions: a component the
// game makes (from the scene, a prefab or code) but no module registers could not be named by
// the console or a scene file.
TEST_F(GameFlowTest, EveryComponentTheGameMakesIsRegisteredUnderItsName) {
  // A run is started and a piece landed first, so that components created during play are present
  // in the walk as well as those of the scene.
  Play();
  TapAndLand(1);
  Frames(5);
  int components = 0;
  engine.ForEachObject(
      [&](GameObject* go) {
        for (const auto& c : go->components()) {
          ++components;
          EXPECT_TRUE(TypeRegistry::Contains(c->Type())) << go->Path() << " " << c->Type().name;
        }
      },
      true);
  // Guards against a walk that visits next to nothing and so passes without checking anything.
  EXPECT_GT(components, 100);
}

TEST_F(GameFlowTest, AShownPanelTakesTheTapsMeantForTheBoard) {
  static InputQueue queue;  // must outlive the engine
  // Being static, the queue survives into a repeated run of this test in the same process, so
  // leftovers are dropped first.
  queue.Clear();
  TapRouter& router = InstallTapRouter(engine, queue);
  Play();
  SetCurrentPiece(1, 0);
  Press(PauseButton);
  // TapObject returns true even though the circle receives nothing, so its result does not prove a
  // hit. The unchanged slice count and the router's count of world taps do.
  ASSERT_TRUE(router.TapObject(Obj("/Board/Circle2")));
  Frames(1);
  EXPECT_EQ(circle(2)->fullSlicesCount, 0);
  EXPECT_EQ(router.stats().worldTaps, 0);

  Press("/Canvas/PausedPanel/SafeArea/ResumeButton");
  // Repeating the same tap with the same piece shows that the pause panel, and not the board or
  // the piece, stopped the first one.
  ASSERT_TRUE(router.TapObject(Obj("/Board/Circle2")));
  Frames(1);
  EXPECT_EQ(circle(2)->fullSlicesCount, 1);
}

TEST_F(GameFlowTest, APieceInFlightStillLandsDuringAPause) {
  Play();
  SetCurrentPiece(1, 0);
  // No frame runs between the tap and the pause, so the piece has not landed when the clock stops.
  // That it still lands within 40 frames shows that its flight does not depend on scaled time.
  circle(3)->OnTap();
  gameManager()->PauseButton();
  Frames(40);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_TRUE(circle(3)->isActive);
  EXPECT_EQ(PiecesOn(3), 1);
  EXPECT_EQ(scoreManager()->score, 1);
  EXPECT_NE(currentPiece(), nullptr);  // the next piece came while paused
  gameManager()->ResumeButton();
}

// Ending the run while paused (the landing of a piece sent just before the pause) replaces the
// pause panel with the end panel; the clock must not stay stopped into the next run.
TEST_F(GameFlowTest, AGameOverDuringAPauseEndsThePause) {
  Play();
  // Circles 2 to 6 are full and circle 1 has slots 3 and 4 open. The single slice for slot 3
  // leaves slot 4 alone open, so the three-slice preview fits nowhere and its landing, which comes
  // after the pause, ends the run.
  for (int k = 2; k <= 6; ++k) Fill(k, {0, 1, 2, 3, 4, 5});
  Fill(1, {0, 1, 2, 5});
  SetCurrentPiece(1, 3);
  SetPreview(3, 0);
  circle(1)->OnTap();
  gameManager()->PauseButton();
  Frames(40);
  EXPECT_TRUE(gameManager()->gameIsOver);
  EXPECT_EQ(Now(), Over);
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(GameFlowTest, HomeFromThePauseRestoresTheClockAndStartsAFreshRun) {
  Play();
  // A score other than 0 is needed for the final check to tell a fresh run from a kept one.
  scoreManager()->IncrementScore(4, false);
  Press(PauseButton);
  Press("/Canvas/PausedPanel/SafeArea/HomeButton");
  Frames(2);
  EXPECT_TRUE(Shown(PausedPanel));  // it stays up while the screen fades, the clock stopped
  EXPECT_EQ(Time::timeScale(), 0.0f);
  Frames(ReloadFrames);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_EQ(Now(), AtStart);
  EXPECT_EQ(scoreManager()->score, 0);
  EXPECT_FALSE(mainCircle()->enabled());
}

// ---------------------------------------------------------------- layout

TEST_F(GameFlowTest, PanelContentFollowsTheSafeAreaAsItChanges) {
  Screen::SetSize(540, 1170);
  Screen::SetSafeArea({0, 40, 540, 1050});  // a notch strip of 80 px at the top, 40 at the bottom
  Frames(1);
  auto* start = dynamic_cast<RectTransform*>(Obj("/Canvas/StartPanel/SafeArea")->transform());
  // The safe area starts 40 px above the bottom and is 1050 px high, so it ends at 1090. Divided
  // by the screen height of 1170, the anchors run from about 0.034 to 0.932.
  EXPECT_NEAR(start->anchorMin().y, 40.0f / 1170, 1e-6);
  EXPECT_NEAR(start->anchorMax().y, 1090.0f / 1170, 1e-6);
  // With both offsets at zero the anchors alone decide the rectangle, so nothing shifts it off the
  // safe area.
  EXPECT_EQ(start->offsetMin(), glm::vec2(0));
  EXPECT_EQ(start->offsetMax(), glm::vec2(0));

  gameManager()->StartButton();
  Frames(1);
  // No frame is run between this call and the check, so a fit that waited for the next update
  // would fail.
  gameManager()->PauseButton();  // a panel first shown now fits at once
  auto* paused = dynamic_cast<RectTransform*>(Obj("/Canvas/PausedPanel/SafeArea")->transform());
  EXPECT_NEAR(paused->anchorMax().y, 1090.0f / 1170, 1e-6);

  Screen::ResetSafeArea();
  Frames(1);
  EXPECT_EQ(paused->anchorMin(), glm::vec2(0, 0));
  EXPECT_EQ(paused->anchorMax(), glm::vec2(1, 1));
  gameManager()->ResumeButton();
}

// Reads the scene file itself: what the player's thumbs and eyes get.
TEST(GameScene, ButtonsFitAThumbAndLabelsCanBeRead) {
  std::ifstream in(std::string(ORVANTA_CONTENT_DIR) + "/Scenes/Game.json");
  // The arguments after the stream mean no callback, exceptions on, and comments in the JSON
  // ignored. A file that cannot be opened reads as empty input, which throws and fails the test.
  const nlohmann::json scene = nlohmann::json::parse(in, nullptr, true, true);
  int buttons = 0, labels = 0;
  // The type is spelled out as std::function because the lambda calls itself by name, which a
  // variable declared auto cannot do in its own initialiser.
  std::function<void(const nlohmann::json&, const std::string&)> walk =
      [&](const nlohmann::json& o, const std::string& path) {
        const std::string here = path + "/" + o["name"].get<std::string>();
        for (const auto& c : o.value("components", nlohmann::json::array())) {
          if (c["type"] == "Button") {
            ++buttons;
            const auto& r = o["rect"];
            // sizeDelta is the real size only where both anchors coincide; with stretched anchors
            // it is added to a share of the parent. A failure here leaves this object and its
            // children unvisited.
            ASSERT_EQ(r["anchorMin"], r["anchorMax"]) << here;  // a fixed size
            EXPECT_GE(r["sizeDelta"][0].get<float>(), 64) << here;
            EXPECT_GE(r["sizeDelta"][1].get<float>(), 64) << here;
          }
          if (c["type"] == "Text") {
            ++labels;
            EXPECT_GE(c["fontSize"].get<int>(), 20) << here;
            // Best fit may shrink the text below fontSize, so its lower bound has to be readable
            // too.
            if (c.value("bestFit", false)) {
              EXPECT_GE(c["bestFitMinSize"].get<int>(), 16) << here;
            }
          }
        }
        // An object without children yields an empty array, which ends the recursion.
        for (const auto& child : o.value("children", nlohmann::json::array())) walk(child, here);
      };
  for (const auto& o : scene["objects"]) walk(o, "");
  EXPECT_EQ(buttons, 29);
  EXPECT_GT(labels, 20);
}

// ---------------------------------------------------------------- score and tokens

TEST_F(GameFlowTest, StartUpWritesTheBalanceButLeavesTheScoreLabelAlone) {
  SaveSystem::SetTokens(7);
  // The dash is a marker that no score could produce, so any write to the label shows, even one
  // that writes 0.
  Label(ScoreLabel)->text = "—";
  Frames(1);
  EXPECT_EQ(Label(TokenLabel)->text, "7");
  EXPECT_EQ(Label(ScoreLabel)->text, "—");
  gameManager()->StartButton();
  Frames(1);
  EXPECT_EQ(Label(ScoreLabel)->text, "—");
  scoreManager()->IncrementScore(1, false);
  EXPECT_EQ(Label(ScoreLabel)->text, "1");
}

TEST_F(GameFlowTest, LabelsFollowTheMultipliedScoreAndThePaidTokens) {
  // The multiplier is changed on the current area's own record, not on a copy, so it is set back
  // to 1 once the landing has been scored.
  Areas::Current().scoreMultiplier = 3;
  Play();
  Fill(1, {2, 3, 4, 5});
  Fill(2, {0, 1});
  // Circle 1 lacks slots 0 and 1, so this two-slice piece completes it. The expected 30 is 10
  // points times the multiplier of 3.
  SetCurrentPiece(2, 0);
  TapAndLand(1);
  Areas::Current().scoreMultiplier = 1;
  EXPECT_EQ(scoreManager()->score, 30);
  EXPECT_EQ(Label(ScoreLabel)->text, "30");
  EXPECT_EQ(Label(TokenLabel)->text, "3");
  EXPECT_TRUE(Obj(TokenLabel)->GetComponent<Animation>()->isPlaying());
}

TEST_F(GameFlowTest, AfterTheGameOverTheScoreIsFrozenButStillPulsesAndAdsStillPay) {
  Play();
  scoreManager()->IncrementScore(5, false);
  gameManager()->EndPanelActivation();
  Frames(30);  // the score pop has ended
  Animation* pop = Obj(ScoreLabel)->GetComponent<Animation>();
  // Must hold before the next call, or the later check could be seeing the first pop still
  // running.
  ASSERT_FALSE(pop->isPlaying());

  scoreManager()->IncrementScore(2, true);
  EXPECT_EQ(scoreManager()->score, 5);
  EXPECT_EQ(Label(ScoreLabel)->text, "5");
  EXPECT_TRUE(pop->isPlaying());

  // The two ways to gain tokens differ once the run is over: IncrementToken leaves the balance at
  // 0, while AddTokens still pays.
  scoreManager()->IncrementToken(1);
  EXPECT_EQ(SaveSystem::Tokens(), 0);
  scoreManager()->AddTokens(4, false);
  EXPECT_EQ(SaveSystem::Tokens(), 4);
  EXPECT_EQ(Label(TokenLabel)->text, "4");
}

TEST_F(GameFlowTest, SpendingMoreTokensThanThereAreLeavesNone) {
  SaveSystem::SetTokens(3);
  Frames(1);
  scoreManager()->DecrementToken(5);
  EXPECT_EQ(SaveSystem::Tokens(), 0);
  EXPECT_EQ(Label(TokenLabel)->text, "0");
}

TEST_F(GameFlowTest, SumsNearThe32BitLimitHoldAtTheLimitInsteadOfWrapping) {
  constexpr int Max = std::numeric_limits<int>::max();
  // Adding 3 to 2147483646 would give 2147483649, two past the largest int, so the balance has to
  // stop at 2147483647.
  SaveSystem::SetTokens(Max - 1);
  Play();
  scoreManager()->AddTokens(3, false);  // one completion's tokens and then some
  EXPECT_EQ(SaveSystem::Tokens(), Max);
  EXPECT_EQ(Label(TokenLabel)->text, std::to_string(Max));
  scoreManager()->DecrementToken(-5);  // a negative price never wraps either
  EXPECT_EQ(SaveSystem::Tokens(), Max);

  Areas::Current().scoreMultiplier = 3;
  // Two separate overflows are met here: the gain times 3 is already too large, and so is its sum
  // with a score 2 below the limit.
  scoreManager()->score = Max - 2;
  scoreManager()->IncrementScore(Max, false);  // the product overflows on its own too
  Areas::Current().scoreMultiplier = 1;
  EXPECT_EQ(scoreManager()->score, Max);
  EXPECT_EQ(Label(ScoreLabel)->text, std::to_string(Max));
}

// ---------------------------------------------------------------- best score

TEST_F(GameFlowTest, TheEndPanelShowsTheScoreAndTheBestOfTheArea) {
  // The old best goes into the store before the reload, so the rebuilt scene has to read it from
  // there.
  PlayerPrefs::SetInt("HighScore", 9);
  Reload();
  EXPECT_EQ(Label(BestLabel)->text, "BEST 9");
  Play();
  scoreManager()->IncrementScore(12, false);
  gameManager()->EndPanelActivation();
  EXPECT_EQ(Label(EndScore)->text, "12");
  EXPECT_EQ(Label(EndBest)->text, "BEST 12");
  EXPECT_EQ(Label(BestLabel)->text, "BEST 12");
  EXPECT_EQ(PlayerPrefs::GetInt("HighScore"), 12);  // "classic" keeps the legacy key
}

TEST_F(GameFlowTest, TheBestIsFiledUnderTheAreaOfTheRun) {
  // The area is unlocked before it is selected, and the selection is asserted because everything
  // after it would otherwise be filed under another area.
  Areas::Unlock(1);
  ASSERT_TRUE(Areas::Select(1));
  const std::string id = Areas::Current().id;
  Reload();
  Play();
  EndRunByPlay();  // one point, doubled there
  const int score = scoreManager()->score;
  EXPECT_EQ(score, Areas::Current().scoreMultiplier);
  EXPECT_EQ(SaveSystem::GetHighScore(id), score);
  EXPECT_EQ(PlayerPrefs::GetInt("HighScore_" + id), score);
  // The plain key belongs to "classic", so a run elsewhere must not create it.
  EXPECT_FALSE(PlayerPrefs::HasKey("HighScore"));
  EXPECT_EQ(Label(EndBest)->text, "BEST " + std::to_string(score));
}

// ---------------------------------------------------------------- revive

struct ReviveCase {
  // Becomes part of the test's name, so it has to be unique and made of letters, digits or
  // underscores.
  const char* name;
  std::vector<std::pair<int, int>> slicesOn;  // circle → slices
  // Listed by ascending circle number, not by fullness, because the test collects the circles from
  // 1 to 6 and compares the lists in order.
  std::vector<int> cleared;                   // circles whose ResetSlices ran
};

class ReviveTest : public GameFlowTest, public ::testing::WithParamInterface<ReviveCase> {};

TEST_P(ReviveTest, ClearsTheThreeFullestCirclesInSceneOrderWithoutScoring) {
  Play();
  for (auto [k, n] : GetParam().slicesOn)
    for (int s = 0; s < n; ++s) Fill(k, {s});
  Frames(30);  // the fill is quiet; let every earlier animation end
  scoreManager()->IncrementScore(7, false);
  gameManager()->EndPanelActivation();
  const int tokens = SaveSystem::Tokens();
  Transform* piece = currentPiece();

  gameManager()->ReviveAfterReward();
  // Read before any frame runs: a circle whose animation has just started is taken as cleared.
  // This also catches empty circles, where no piece would be seen to go.
  std::vector<int> cleared;
  for (int k = 1; k <= 6; ++k)
    if (circle(k)->anim->isPlaying()) cleared.push_back(k);
  EXPECT_EQ(cleared, GetParam().cleared);
  Frames(10);
  for (int k : GetParam().cleared) EXPECT_EQ(PiecesOn(k), 0) << k;
  for (auto [k, n] : GetParam().slicesOn) {
    // Circles that were not chosen must keep exactly the slices they were given.
    if (std::find(cleared.begin(), cleared.end(), k) == cleared.end()) {
      EXPECT_EQ(PiecesOn(k), n) << k;
    }
  }

  EXPECT_EQ(scoreManager()->score, 7);
  EXPECT_EQ(SaveSystem::Tokens(), tokens);
  EXPECT_FALSE(gameManager()->gameIsOver);
  EXPECT_EQ(currentPiece(), piece);  // offered again
  EXPECT_FALSE(Shown(ReviveButton));
  // Play goes on; the next-piece label waits for the next completion.
  EXPECT_EQ(Now(), (Screenful{false, false, false, false, true, true, false}));
}

// In FullestFirst circles 4, 2 and 5 hold 5, 4 and 3 slices and are taken. In TiesKeepSceneOrder
// four circles hold 2, so circle 6 comes too late. With pieces on circles 5 and 6 alone, the third
// place goes to circle 1, the first empty one, and an empty board gives 1, 2 and 3.
INSTANTIATE_TEST_SUITE_P(
    Boards, ReviveTest,
    ::testing::Values(
        ReviveCase{"FullestFirst", {{1, 1}, {2, 4}, {3, 2}, {4, 5}, {5, 3}}, {2, 4, 5}},
        ReviveCase{"TiesKeepSceneOrder", {{1, 2}, {3, 2}, {4, 2}, {6, 2}}, {1, 3, 4}},
        ReviveCase{"FewerThanThreeWithPieces", {{5, 1}, {6, 3}}, {1, 5, 6}},
        ReviveCase{"EmptyBoard", {}, {1, 2, 3}}),
    [](const ::testing::TestParamInfo<ReviveCase>& param) {
      return std::string(param.param.name);
    });

TEST_F(GameFlowTest, ASecondGameOverOffersNoReviveAndFilesTheNewBest) {
  Play();
  scoreManager()->IncrementScore(3, false);
  gameManager()->EndPanelActivation();
  EXPECT_EQ(SaveSystem::GetHighScore("classic"), 3);
  gameManager()->ReviveAfterReward();
  // The score carries on through the revive, so 3 and 5 make 8, and the second game over replaces
  // the best of 3 filed by the first.
  scoreManager()->IncrementScore(5, false);
  EXPECT_EQ(scoreManager()->score, 8);
  gameManager()->EndPanelActivation();
  EXPECT_TRUE(Shown(EndPanel));
  EXPECT_FALSE(Shown(ReviveButton));
  EXPECT_EQ(SaveSystem::GetHighScore("classic"), 8);
  EXPECT_EQ(Label(EndBest)->text, "BEST 8");
}

TEST_F(GameFlowTest, ReviveWithoutARewardedAdvertisementChangesNothing) {
  Play();
  gameManager()->EndPanelActivation();
  // Without this check the test could pass merely because there was no ad manager to ask.
  ASSERT_NE(AdManager::admanagerInstance(), nullptr);
  Press("/Canvas/EndPanel/SafeArea/ReviveButton");
  Frames(5);
  EXPECT_TRUE(gameManager()->gameIsOver);
  EXPECT_EQ(Now(), Over);
  EXPECT_TRUE(Shown(ReviveButton));
}

// ---------------------------------------------------------------- sound switch

TEST_F(GameFlowTest, TheSoundSwitchIsStoredAndShowsTheMuteMark) {
  Frames(1);
  EXPECT_FALSE(Shown(MuteMark));
  Press("/Canvas/StartPanel/SafeArea/SoundButton");
  EXPECT_FALSE(SaveSystem::SoundOn());
  EXPECT_TRUE(Shown(MuteMark));
  // The rebuilt scene has nothing but the stored setting to go by, so this covers the saving as
  // well as the mark.
  Reload();  // sound off at launch
  EXPECT_TRUE(Shown(MuteMark));
  Press("/Canvas/StartPanel/SafeArea/SoundButton");
  EXPECT_TRUE(SaveSystem::SoundOn());
  EXPECT_FALSE(Shown(MuteMark));
}

}  // namespace
}  // namespace orv::test
