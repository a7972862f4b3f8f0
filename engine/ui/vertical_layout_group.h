// VerticalLayoutGroup: a LayoutGroup that stacks its children in a column, top to bottom.
#pragma once

#include "engine/ui/layout_group.h"

namespace orv {

class VerticalLayoutGroup : public LayoutGroup {
  ORV_COMPONENT(VerticalLayoutGroup)

 public:
  bool IsVertical() const override { return true; }
};

}  // namespace orv
