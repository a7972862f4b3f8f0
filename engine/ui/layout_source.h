// LayoutSource: a component that tells layout groups and size fitters how big its object wants
// to be. Images and labels report their content (priority 0), layout groups the sum of their
// children (priority 0), a LayoutElement the values set on it (priority 1). For each property the
// highest priority with a value wins (ties: the largest); a negative value means "not set".
#pragma once

#include "engine/ui/rect_transform.h"

namespace orv {

struct LayoutSizes {
  float min = 0;
  float preferred = 0;
  float flexible = 0;
};

class LayoutSource {
 public:
  virtual ~LayoutSource() = default;
  // Called bottom-up before the sizes on that axis are read (layout groups sum children here).
  virtual void CalculateLayoutInput(RectAxis) {}
  virtual float MinSize(RectAxis) const { return 0; }
  virtual float PreferredSize(RectAxis) const { return 0; }
  virtual float FlexibleSize(RectAxis) const { return -1; }
  virtual int LayoutPriority() const { return 0; }
};

// The combined layout sizes of an object on one axis (preferred ≥ min; unset values are 0).
LayoutSizes LayoutSizesOf(const GameObject* object, RectAxis axis);

}  // namespace orv
