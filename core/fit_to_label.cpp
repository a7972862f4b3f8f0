/*
 * Resizes the plate's width to its label, keeping its height, and skips frames whose text is
 * already fitted.
 */
#include "core/fit_to_label.h"

#include <algorithm>

#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace orv {

void FitToLabel::Reflect(FieldList& f) {
  f.Add("label", label);
  f.Add("padding", padding);
  f.Add("minWidth", minWidth);
}

void FitToLabel::LateUpdate() {
  Text* text = label.Get();
  auto* plate = RectTransform::Of(transform());
  // done_ lets the first fit run even if the text equals the initial fitted_.
  if (!text || !plate || (done_ && text->text == fitted_)) return;
  fitted_ = text->text;  // copies only when the balance changed
  done_ = true;
  const float width = std::max(minWidth, text->PreferredSize(RectAxis::Horizontal) + padding);
  plate->SetSizeDelta({width, plate->sizeDelta().y});
}

}  // namespace orv
