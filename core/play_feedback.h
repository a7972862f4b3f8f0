// PlayFeedback: the small answers the board gives the player. A refused tap shakes its circle
// hard and flashes red the slots the piece needed, the pieces in the way with them; points
// scored pop up as "+N" where they were made; a token paid for a cleared circle flies from the
// circle to the token counter; a landing that clears pieces on several circles pops
// "¡COMBO ×N!" with a rising sting.
//
// It only draws: score, tokens and the board's state are the other components'. Callers reach
// it through the static entry points, which do nothing when the scene holds no PlayFeedback.
// Routines run in scaled time apart from the refused-tap shake (a tap is always answered).
#pragma once

#include <string>

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace orv {

class Circle;
class RectTransform;
class ScoreManager;
class Text;

class PlayFeedback : public Component {
  ORV_COMPONENT(PlayFeedback)

 public:
  static constexpr float ShakeTime = 0.36f;
  static constexpr float ShakeAmplitude = 0.12f;  // world units: about 9 px on a 540 x 960 phone
  static constexpr float PopupTime = 0.8f;
  static constexpr float FlightTime = 0.55f;
  static constexpr float ComboTime = 1.1f;

  Ref<Text> tokenText;  // where paid tokens fly to (the token counter's label)

  void Reflect(FieldList& f) override;
  void Awake() override;
  void Start() override;
  void LateUpdate() override;

  static PlayFeedback* Instance() { return instance.Get(); }

  // The current piece, of `count` slices at slot index `slot`, does not fit `circle`.
  static void Refused(Circle& circle, int slot, int count);
  // One landing cleared pieces on `circles` circles (2 or more makes a combo), around `world`.
  static void Cleared(int circles, glm::vec3 world);
  // The text of a combo of `circles` circles.
  static std::string ComboText(int circles);
  // Points about to be scored come from here; the first place in a frame places its "+N".
  static void ScoreFrom(glm::vec3 world);
  // One token is paid for the circle at `world`.
  static void TokenFrom(glm::vec3 world);

 private:
  static inline Ref<PlayFeedback> instance;
  Routine Shake(Ref<Circle> circle, int slot, int count);
  Routine ComboPop(int circles, glm::vec3 world);
  Routine Popup(int points, glm::vec3 world);
  Routine FlyToken(glm::vec3 world);

  Ref<ScoreManager> scores_;
  int lastScore_ = 0;
  bool haveOrigin_ = false;
  glm::vec3 origin_{0};
};

}  // namespace orv
