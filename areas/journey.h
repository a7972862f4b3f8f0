// Journey: carries a run from area to area. It remembers the area where the run started, watches
// the score, and when the score reaches the next area's threshold (measured from the starting
// area, so thresholds add up along the run) it waits 0.55 s for the scoring explosion to play
// out, unlocks and selects the next area and hands over to the warp, which swaps the look
// half-way. A score that already reaches the following area chains the next travel as soon as
// the warp ends. It also shows the next-area line under the score while a run is on screen.
//
// Travel states: idle (pending false) → scheduled (pending, waiting 0.55 s; a game over at the
// end of the wait abandons it) → warping (pending and SpaceFX::Warping) → idle, score tested again.
// The theme host adds it to its own object. Main thread only.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace orv {

class GameManager;
class ScoreManager;
class Text;

class Journey : public Component {
  ORV_COMPONENT(Journey)

 public:
  static Journey* Instance() { return instance.Get(); }
  // `id` of the area where the current run started; empty until a journey has been created
  // (the game manager then files the score under the current area).
  static const std::string& RunAreaId() { return runAreaId; }

  int startIndex = 0;    // catalogue index of the run's starting area, fixed for the run
  int currentIndex = 0;  // catalogue index of the area whose look is shown
  bool pending = false;  // a travel is scheduled or its warp runs
  Ref<GameManager> gameManager;
  Ref<ScoreManager> scoreManager;
  Ref<Text> hud;  // the next-area line; null without a score label

  void Awake() override;
  void Start() override;
  void Update() override;
  void DescribeState(StateList& state) override;

  // Starts the journey afresh from the selected area.
  void Restart();
  // currentIndex + 1, or -1 when the shown area is the last.
  int NextIndex() const;
  // Points still needed for the next area (never below 0); -1 without a next area.
  int PointsToNext(int score) const;
  // Every counted score change of the run ends here; reaching the threshold starts the travel.
  void OnScoreChanged(int score);

 private:
  static inline Ref<Journey> instance;  // read through Instance()
  static inline std::string runAreaId;
  friend void ResetGameStatics();  // core/game_statics.h

  Routine TravelAfterExplosion();
  void BuildLine();
  void RefreshLine();

  std::string line_;  // the next-area text, rebuilt in place every frame
};

}  // namespace orv
