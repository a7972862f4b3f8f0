// PlayTips: two one-time tips that teach by doing. The first time a circle stands one slice
// from full, a line under the board says what a full circle does; the first time a tap is
// refused, a line says why. Each is shown once per player (stored through SaveSystem the moment
// it shows), one at a time, for TipTime seconds of real time.
//
// A tip sits under the board's lowest circle, so it covers no circle, and takes no taps. It
// hides while a panel is shown or a warp runs and goes for good when the run ends.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace orv {

class Circle;
class GameManager;

class PlayTips : public Component {
  ORV_COMPONENT(PlayTips)

 public:
  enum class Tip { FullCircle, NoFit };
  static constexpr std::string_view FullCircleText = "Llena un círculo: estalla con sus vecinos";
  static constexpr std::string_view NoFitText = "Esa pieza no cabe ahí";
  static constexpr float TipTime = 3.5f;  // seconds of real time on screen, fades included
  static constexpr float Fade = 0.25f;

  void Awake() override;
  void Start() override;
  void LateUpdate() override;

  // The store's name of a tip ("FullCircle", "NoFit").
  static std::string_view Name(Tip tip);
  // A tap was refused: the scene's tips offer theirs, once per player.
  static void TapRefused();

 private:
  static inline Ref<PlayTips> instance;
  void Offer(Tip tip);
  void Show(Tip tip);
  void Place();
  void Clear();

  Ref<GameManager> gm_;
  std::vector<Ref<Circle>> circles_;
  Ref<GameObject> line_;
  std::vector<Tip> queued_;
  float shownFor_ = 0;
};

}  // namespace orv
