// PanelPresenter: the look of the game manager's panels in motion. The game manager shows and
// hides panels at once; this component, on the same object, watches them and lets each one that
// appears fade and scale in over PanelFade seconds of real time (so it works while paused); one
// that is hidden leaves its backdrop behind as a veil fading out over the same time.
//
// The end panel is shown the moment the run ends, but it stays invisible and lets taps through
// for NoRoomHold seconds first, while the centre piece that found no room shakes and glows red
// under a "SIN ESPACIO" tag: the player sees why the run ended before the panel covers it.
// Only looks change here: which panel is shown, and when, stays the game manager's.
#pragma once

#include <array>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace orv {

class CanvasGroup;
class GameManager;
class GameObject;

class PanelPresenter : public Component {
  ORV_COMPONENT(PanelPresenter)

 public:
  static constexpr float PanelFade = 0.2f;   // seconds of real time
  static constexpr float NoRoomHold = 1.0f;  // seconds the end panel waits behind the cue
  static constexpr float StartScale = 0.92f;

  void Start() override;
  void LateUpdate() override;

  // Whether any of the game manager's panels is shown (the banner hides then).
  static bool AnyPanelShown();

 private:
  struct Watched {
    Ref<GameObject> panel;
    bool shown = false;
    float t = 0;  // seconds since it appeared, counting from -hold
    bool settled = true;
  };
  void Appear(Watched& w, float hold);
  void Step(Watched& w, float dt);
  Routine NoRoomCue();
  Routine FadeOut(Ref<GameObject> panel);

  Ref<GameManager> gm_;
  std::array<Watched, 5> panels_;  // start, end, skins, pause, settings
};

}  // namespace orv
