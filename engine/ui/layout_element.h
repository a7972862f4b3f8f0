// LayoutElement: overrides the sizes a layout group reads for its object (values below 0 are
// unset and leave the image's, label's or group's own value), or takes the object out of its
// parent's layout altogether (ignoreLayout).
#pragma once

#include "engine/core/component.h"
#include "engine/ui/layout_source.h"

namespace orv {

class LayoutElement : public Component, public LayoutSource {
  ORV_COMPONENT(LayoutElement)

 public:
  bool ignoreLayout = false;
  float minWidth = -1;
  float minHeight = -1;
  float preferredWidth = -1;
  float preferredHeight = -1;
  float flexibleWidth = -1;
  float flexibleHeight = -1;
  int layoutPriority = 1;

  void Reflect(FieldList& f) override;

  float MinSize(RectAxis axis) const override {
    return axis == RectAxis::Horizontal ? minWidth : minHeight;
  }
  float PreferredSize(RectAxis axis) const override {
    return axis == RectAxis::Horizontal ? preferredWidth : preferredHeight;
  }
  float FlexibleSize(RectAxis axis) const override {
    return axis == RectAxis::Horizontal ? flexibleWidth : flexibleHeight;
  }
  int LayoutPriority() const override { return layoutPriority; }

  // Whether an enabled LayoutElement on the object says to leave it out of layout.
  static bool Ignores(const GameObject* object);
};

}  // namespace orv
