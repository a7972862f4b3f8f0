// Breathe: its object's scale swells and settles, `amplitude` around 1 over `period` seconds of
// real time, while the object is shown (a mark that asks to be looked at).
#pragma once

#include "engine/core/component.h"

namespace orv {

class Breathe : public Component {
  ORV_COMPONENT(Breathe)

 public:
  float amplitude = 0.04f;
  float period = 1.6f;

  void Reflect(FieldList& f) override;
  void OnEnable() override { t_ = 0; }
  void LateUpdate() override;

 private:
  float t_ = 0;
};

}  // namespace orv
