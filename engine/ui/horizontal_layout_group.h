// HorizontalLayoutGroup: a LayoutGroup that stacks its children in a row, left to right.
#pragma once

#include "engine/ui/layout_group.h"

namespace orv {

class HorizontalLayoutGroup : public LayoutGroup {
  ORV_COMPONENT(HorizontalLayoutGroup)

 public:
  bool IsVertical() const override { return false; }
};

}  // namespace orv
