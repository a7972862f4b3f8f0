// The game scene driven through its panels: what is shown, buttons pressed as the scene binds
// them, reloads, and a run ended by play.
#pragma once

#include <string>

#include "ads/ad_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "tests/support/board_fixture.h"

namespace orv::test {

class FlowTest : public BoardTest {
 protected:
  // Any object of the scene, inactive ones included.
  GameObject* Obj(const std::string& path) {
    GameObject* go = engine.FindPath(path, true);
    EXPECT_NE(go, nullptr) << path;
    return go;
  }
  bool Shown(const std::string& path) { return Obj(path)->activeSelf(); }
  Text* Label(const std::string& path) { return Obj(path)->GetComponent<Text>(); }
  // Runs the button's click as a finger would reach it (the scene's own binding).
  void Press(const std::string& path) {
    Button* b = Obj(path)->GetComponent<Button>();
    ASSERT_NE(b, nullptr) << path;
    b->Press();
  }
  // Starts play from the start panel, as the player does once the scene has started.
  void Play() {
    Frames(1);
    gameManager()->StartButton();
    Frames(1);
  }
  // Restart and home fade out first; the frames until the new scene has started.
  static constexpr int ReloadFrames = static_cast<int>(GameManager::ReloadFade * 60) + 3;
  // Restart / home take effect at the end of the frame; the new scene starts in the next one.
  void Reload() {
    engine.LoadScene(0);
    Frames(2);
  }

  // Replaces the preview with an n-slice piece turned to `slot`.
  void SetPreview(int n, int slot) {
    if (GameObject* old = mainCircle()->nextSlice.Get()) Destroy(old);
    GameObject* p =
        Instantiate(Prefab::Load("Pieces/Piece" + std::to_string(n)), glm::vec3(0, 2.7f, 0), 0.0f);
    p->transform()->SetLocalRotation(60.0f * static_cast<float>(slot));
    mainCircle()->nextSlice = p;
  }
  // Plays a run to its end: every circle full but one slot of circle 1, a one-slice piece
  // that takes it and a three-slice piece next, which fits nowhere. Scores `1 × multiplier`.
  void EndRunByPlay() {
    for (int k = 2; k <= 6; ++k) Fill(k, {0, 1, 2, 3, 4, 5});
    Fill(1, {0, 1, 2, 5});  // slots 3 and 4 free
    SetCurrentPiece(1, 3);
    SetPreview(3, 0);
    TapAndLand(1);
  }

  static constexpr const char* StartPanel = "/Canvas/StartPanel";
  static constexpr const char* EndPanel = "/Canvas/EndPanel";
  static constexpr const char* SkinsPanel = "/Canvas/SkinsPanel";
  static constexpr const char* PausedPanel = "/Canvas/PausedPanel";
  static constexpr const char* PauseButton = "/Canvas/PlayDisplay/SafeArea/PauseButton";
  static constexpr const char* ScoreLabel = "/Canvas/PlayDisplay/SafeArea/ScoreText";
  static constexpr const char* NextLabel = "/Canvas/NextSliceText";
  static constexpr const char* TokenLabel = "/Canvas/TopBar/SafeArea/TokenCounter/TokenText";
  static constexpr const char* BestLabel = "/Canvas/StartPanel/SafeArea/HighScoreText";
  static constexpr const char* EndScore = "/Canvas/EndPanel/SafeArea/EndScoreText";
  static constexpr const char* EndBest = "/Canvas/EndPanel/SafeArea/EndHighScoreText";
  static constexpr const char* ReviveButton = "/Canvas/EndPanel/SafeArea/ReviveButton";
  static constexpr const char* MuteMark = "/Canvas/StartPanel/SafeArea/SoundButton/MuteMark";
};

}  // namespace orv::test
