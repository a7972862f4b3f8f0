/*
 * Sets an object's rect, one axis per call, to the minimum or preferred size reported for its
 * content.
 */
#include "engine/ui/content_size_fitter.h"

#include "engine/ui/layout_source.h"

namespace orv {

void ContentSizeFitter::Reflect(FieldList& f) {
  const std::vector<std::string> names{"Unconstrained", "MinSize", "PreferredSize"};
  f.AddEnum("horizontalFit", horizontalFit, names);
  f.AddEnum("verticalFit", verticalFit, names);
}

void ContentSizeFitter::SetLayout(RectAxis axis) {
  const FitMode mode = axis == RectAxis::Horizontal ? horizontalFit : verticalFit;
  RectTransform* rt = RectTransform::Of(transform());
  // Returning before anything is measured leaves the size of an unconstrained axis to whatever
  // else sets it.
  if (mode == FitMode::Unconstrained || !rt) return;
  const LayoutSizes s = LayoutSizesOf(gameObject(), axis);
  rt->SetSizeWithCurrentAnchors(axis, mode == FitMode::MinSize ? s.min : s.preferred);
}

}  // namespace orv
