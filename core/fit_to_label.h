// FitToLabel: a plate that grows with its label. When the label's text changes, the plate's width
// becomes the label's one-line width plus `padding` (never below `minWidth`); a right-pivoted
// plate thus grows leftwards. Used by the token counter, so a short balance leaves the top row
// free and a six-digit one still fits on one line.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace orv {

class Text;

class FitToLabel : public Component {
  ORV_COMPONENT(FitToLabel)

 public:
  Ref<Text> label;
  float padding = 80;  // canvas units beside the text (the coin and the margins)
  float minWidth = 112;

  void Reflect(FieldList& f) override;
  void LateUpdate() override;

 private:
  std::string fitted_;
  bool done_ = false;
};

}  // namespace orv
