// LayoutGroup: arranges the active children of its object (those without ignoreLayout, in
// sibling order) in a column (VerticalLayoutGroup) or a row (HorizontalLayoutGroup). Each child
// gets anchors (0, 1) and a driven position, and a driven size on the axes the group controls.
// Along the layout axis (vertical shown; the horizontal one mirrors it):
//   totalMin = padV + Σmin + spacing·(n−1)        totalPref likewise, at least totalMin
//   t     = clamp01((H − totalMin) / (totalPref − totalMin))   (0 when they are equal)
//   extra = (H > totalPref && Σflex > 0) ? (H − totalPref) / Σflex : 0
//   childH = lerp(min, pref, t) + flex·extra; the first top at padding.top (moved by
//   (H − totalPref)·alignment when there is surplus and nothing flexes), then y += childH + spacing
// Across it: w = clamp(innerW, min, flex > 0 ? W : pref), x = padding.left + (W − padH − w)·align.
// A child whose size the group does not control keeps it (min = pref = its size, flex 0) and
// sits in its cell by the alignment; force-expand makes every child's flex at least 1, so surplus
// is shared out and fixed-size children spread apart.
// The group reports its totals as its own layout sizes, so groups nest and a ContentSizeFitter
// can size the object to them.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/ui/layout_source.h"
#include "engine/ui/text_layout.h"

namespace orv {

class LayoutGroup : public Component, public LayoutSource {
  ORV_COMPONENT(LayoutGroup)

 public:
  float paddingLeft = 0;
  float paddingRight = 0;
  float paddingTop = 0;
  float paddingBottom = 0;
  float spacing = 0;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;
  bool childControlWidth = true;
  bool childControlHeight = true;

  void Reflect(FieldList& f) override;

  // Gathers the children (horizontal pass) and sums their sizes on `axis`.
  void CalculateLayoutInput(RectAxis axis) override;
  // Places and sizes the children on `axis` inside this object's rect.
  void SetLayout(RectAxis axis);

  float MinSize(RectAxis axis) const override { return totals_[static_cast<int>(axis)].min; }
  float PreferredSize(RectAxis axis) const override {
    return totals_[static_cast<int>(axis)].preferred;
  }
  float FlexibleSize(RectAxis axis) const override {
    return totals_[static_cast<int>(axis)].flexible;
  }

  // True for a column, false for a row.
  virtual bool IsVertical() const = 0;

 private:
  LayoutSizes ChildSizes(RectTransform* child, RectAxis axis) const;
  float Padding(RectAxis axis) const;
  float Alignment(RectAxis axis) const;
  float StartOffset(RectAxis axis, float requiredWithoutPadding) const;
  static void Place(RectTransform* child, RectAxis axis, float pos, float size);

  LayoutSizes totals_[2];
  std::vector<RectTransform*> children_;  // reused from frame to frame
  std::vector<LayoutSizes> sizes_[2];     // each child's sizes, per axis
};

}  // namespace orv
