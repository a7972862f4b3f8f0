// CountUp: a number label that rolls up to its new value instead of jumping. It watches its
// Text's `text` and, when that grows from one whole number to a larger one, draws the numbers
// between through the label's display layer for RollTime seconds of real time; `text` itself is
// never touched, so whatever reads it (the end panel, tests) sees the exact value at once.
// A smaller value (tokens spent, a reset) or anything that is not a whole number shows at once.
// Steady frames compare one string and allocate nothing.
#pragma once

#include <string>

#include "engine/core/component.h"

namespace orv {

class Text;

class CountUp : public Component {
  ORV_COMPONENT(CountUp)

 public:
  static constexpr float RollTime = 0.35f;  // seconds of real time

  void Start() override;
  void LateUpdate() override;

  // Adds one to `label`'s object unless it has one.
  static void AttachTo(Text* label);

 private:
  void Show(long long value, Text& label);

  std::string seen_;  // the text last looked at
  long long from_ = 0, to_ = 0, shown_ = 0;
  float t_ = RollTime;  // seconds into the roll; RollTime when none runs
  bool started_ = false;
};

}  // namespace orv
