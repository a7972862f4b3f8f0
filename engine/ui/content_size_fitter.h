// ContentSizeFitter: sizes its own rect to its content's layout size on the axes it fits
// (the minimum or the preferred size of the object's layout sources: a layout group's totals, a
// label's text, an image's sprite). The rect grows around its pivot (pivot y = 1 grows downward).
#pragma once

#include "engine/core/component.h"
#include "engine/ui/rect_transform.h"

namespace orv {

enum class FitMode { Unconstrained, MinSize, PreferredSize };

class ContentSizeFitter : public Component {
  ORV_COMPONENT(ContentSizeFitter)

 public:
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  void Reflect(FieldList& f) override;
  void SetLayout(RectAxis axis);
};

}  // namespace orv
