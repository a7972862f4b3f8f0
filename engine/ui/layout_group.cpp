/*
 * Lays out children in two steps per axis: CalculateLayoutInput measures them into sizes_ and
 * totals_, then SetLayout turns those numbers into positions and sizes. The horizontal measuring
 * pass also gathers children_, which both axes share, so it has to come before the vertical one.
 * Entry c of sizes_ belongs to entry c of children_. SetLayout works from the group's own rect, so
 * that rect must be settled on the axis first.
 */
#include "engine/ui/layout_group.h"

#include <algorithm>

#include "engine/ui/layout_element.h"

namespace orv {

void LayoutGroup::Reflect(FieldList& f) {
  f.Add("paddingLeft", paddingLeft);
  f.Add("paddingRight", paddingRight);
  f.Add("paddingTop", paddingTop);
  f.Add("paddingBottom", paddingBottom);
  f.Add("spacing", spacing);
  f.AddEnum("childAlignment", childAlignment, TextAnchorNames());
  f.Add("childForceExpandWidth", childForceExpandWidth);
  f.Add("childForceExpandHeight", childForceExpandHeight);
  f.Add("childControlWidth", childControlWidth);
  f.Add("childControlHeight", childControlHeight);
}

float LayoutGroup::Padding(RectAxis axis) const {
  return axis == RectAxis::Horizontal ? paddingLeft + paddingRight : paddingTop + paddingBottom;
}

// 0 at the left / top, 1 at the right / bottom.
float LayoutGroup::Alignment(RectAxis axis) const {
  // Relies on the anchors being numbered row by row in threes: index 5 gives 5 % 3 = 2, so 1
  // across, and 5 / 3 = 1, so 0.5 down.
  const int index = static_cast<int>(childAlignment);
  return axis == RectAxis::Horizontal ? (index % 3) * 0.5f : (index / 3) * 0.5f;
}

// The surplus may be negative: content 20 too large at alignment 0.5 starts 10 before the leading
// padding.
float LayoutGroup::StartOffset(RectAxis axis, float requiredWithoutPadding) const {
  const int i = static_cast<int>(axis);
  const float required = requiredWithoutPadding + Padding(axis);
  const float available = static_cast<RectTransform*>(transform())->rect().size[i];
  const float surplus = available - required;
  return (axis == RectAxis::Horizontal ? paddingLeft : paddingTop) + surplus * Alignment(axis);
}

LayoutSizes LayoutGroup::ChildSizes(RectTransform* child, RectAxis axis) const {
  const bool horizontal = axis == RectAxis::Horizontal;
  const bool control = horizontal ? childControlWidth : childControlHeight;
  const bool expand = horizontal ? childForceExpandWidth : childForceExpandHeight;
  LayoutSizes s;
  if (control) {
    s = LayoutSizesOf(child->gameObject(), axis);
  } else {
    // With min equal to preferred, the cell of an uncontrolled child cannot shrink below its
    // present size.
    s.min = s.preferred = child->sizeDelta()[static_cast<int>(axis)];
    s.flexible = 0;
  }
  if (expand) s.flexible = std::max(s.flexible, 1.0f);
  return s;
}

void LayoutGroup::CalculateLayoutInput(RectAxis axis) {
  if (axis == RectAxis::Horizontal) {
    children_.clear();
    GameObject* go = gameObject();
    for (int i = 0; i < go->childCount(); ++i) {
      GameObject* c = go->child(i);
      RectTransform* rt = RectTransform::Of(c->transform());
      if (rt && c->activeSelf() && !LayoutElement::Ignores(c)) children_.push_back(rt);
    }
  }
  const bool along = IsVertical() == (axis == RectAxis::Vertical);
  const float pad = Padding(axis);
  LayoutSizes total{pad, pad, 0};
  std::vector<LayoutSizes>& sizes = sizes_[static_cast<int>(axis)];
  sizes.clear();
  for (RectTransform* child : children_) {
    const LayoutSizes s = ChildSizes(child, axis);
    sizes.push_back(s);
    if (along) {
      // Each child adds one spacing and the extra one comes off after the loop: total padding 10,
      // three children of 20 and spacing 5 give 10 + 75 - 5 = 80.
      total.min += s.min + spacing;
      total.preferred += s.preferred + spacing;
      total.flexible += s.flexible;
    } else {
      total.min = std::max(total.min, s.min + pad);
      total.preferred = std::max(total.preferred, s.preferred + pad);
      total.flexible = std::max(total.flexible, s.flexible);
    }
  }
  if (along && !children_.empty()) {
    total.min -= spacing;
    total.preferred -= spacing;
  }
  total.preferred = std::max(total.min, total.preferred);
  totals_[static_cast<int>(axis)] = total;
}

// A negative size keeps the child's own. Offsets count down from the top while y grows upwards,
// hence the sign: pos 10, size 40 and pivot.y 0.5 give y = -10 - 20 = -30.
void LayoutGroup::Place(RectTransform* child, RectAxis axis, float pos, float size) {
  const int i = static_cast<int>(axis);
  child->SetAnchorMin({0, 1});
  child->SetAnchorMax({0, 1});
  glm::vec2 sizeDelta = child->sizeDelta();
  if (size < 0) size = sizeDelta[i];
  sizeDelta[i] = size;
  child->SetSizeDelta(sizeDelta);
  glm::vec2 p = child->anchoredPosition();
  const glm::vec2 pivot = child->pivot();
  p[i] = axis == RectAxis::Horizontal ? pos + size * pivot.x : -pos - size * (1 - pivot.y);
  child->SetAnchoredPosition(p);
}

void LayoutGroup::SetLayout(RectAxis axis) {
  const int i = static_cast<int>(axis);
  // Only a differing count triggers measuring here; on the vertical axis that reuses children_ as
  // last gathered.
  if (sizes_[i].size() != children_.size()) CalculateLayoutInput(axis);
  const bool horizontal = axis == RectAxis::Horizontal;
  const bool control = horizontal ? childControlWidth : childControlHeight;
  const float size = static_cast<RectTransform*>(transform())->rect().size[i];
  const float align = Alignment(axis);
  const bool along = IsVertical() == (axis == RectAxis::Vertical);

  if (!along) {
    const float inner = size - Padding(axis);
    for (std::size_t c = 0; c < children_.size(); ++c) {
      RectTransform* child = children_[c];
      const LayoutSizes& s = sizes_[i][c];
      // With inner 180, size 200, min 50 and preferred 100, the child gets 100, or 180 if it
      // flexes.
      const float required = std::clamp(inner, s.min, s.flexible > 0 ? size : s.preferred);
      const float start = StartOffset(axis, required);
      if (control) {
        Place(child, axis, start, required);
      } else {
        const float inCell = (required - child->sizeDelta()[i]) * align;
        Place(child, axis, start + inCell, -1);
      }
    }
    return;
  }

  const LayoutSizes& total = totals_[i];
  float pos = horizontal ? paddingLeft : paddingTop;
  float perFlex = 0;
  const float surplus = size - total.preferred;
  // Surplus either shifts the whole block or is shared out: 60 over flex 1 and 2 makes perFlex 20,
  // so they gain 20 and 40.
  if (surplus > 0) {
    if (total.flexible == 0)
      pos = StartOffset(axis, total.preferred - Padding(axis));
    else
      perFlex = surplus / total.flexible;
  }
  // Equal totals would divide by zero. Size 150 between min 100 and preferred 200 gives 0.5; below
  // min it stays 0 and the children overflow.
  const float t = total.min != total.preferred
                      ? std::clamp((size - total.min) / (total.preferred - total.min), 0.0f, 1.0f)
                      : 0.0f;
  for (std::size_t c = 0; c < children_.size(); ++c) {
    RectTransform* child = children_[c];
    const LayoutSizes& s = sizes_[i][c];
    const float childSize = s.min + (s.preferred - s.min) * t + s.flexible * perFlex;
    if (control) {
      Place(child, axis, pos, childSize);
    } else {
      const float inCell = (childSize - child->sizeDelta()[i]) * align;
      Place(child, axis, pos + inCell, -1);
    }
    // Advances by the cell, not by the child's own size, so uncontrolled children keep their share
    // of the surplus around them.
    pos += childSize + spacing;
  }
}

}  // namespace orv
