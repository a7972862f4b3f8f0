/*
 * Scales and lowers the board to suit the screen's aspect, then realigns what depends on its
 * place. Start records the design positions before the first Fit; LateUpdate refits only when the
 * pixel size changes. Fit works from those records, so repeated fits don't accumulate.
 */
#include "core/board_fit.h"

#include <algorithm>

#include "core/circle.h"
#include "core/floating_label.h"
#include "engine/core/engine.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace orv {

void BoardFit::Reflect(FieldList& f) {
  f.Add("nextSliceText", nextSliceText);
  f.Add("preview", preview);
}

float BoardFit::ScaleFor(float aspect) {
  const float k = std::clamp((aspect - PhoneAspect) / (TabletAspect - PhoneAspect), 0.0f, 1.0f);
  return 1.0f + (TabletScale - 1.0f) * k;
}

void BoardFit::Start() {
  home_ = transform()->localPosition();
  if (Text* label = nextSliceText.Get())
    if (auto* rt = RectTransform::Of(label->transform())) labelHome_ = rt->anchoredPosition();
  Fit();
}

void BoardFit::LateUpdate() {
  if (glm::ivec2(Screen::width(), Screen::height()) != fitted_) Fit();
}

void BoardFit::Fit() {
  fitted_ = {Screen::width(), Screen::height()};
  const float aspect = static_cast<float>(fitted_.x) / static_cast<float>(std::max(1, fitted_.y));
  const float s = ScaleFor(aspect);
  // The drop follows the scale's progress from 0 to 1: aspect 0.65625 lies halfway, so s is 1.275
  // and the drop 0.25.
  const float drop = TabletDrop * (s - 1) / (TabletScale - 1);
  transform()->SetLocalScale(glm::vec3(s, s, 1));
  // Scale and position must both be set before the loop, which reads the circles' resulting world
  // positions.
  transform()->SetLocalPosition(home_ - glm::vec3(0, drop, 0));
  // The circles fly pieces to where they stand now.
  for (int i = 0; i < transform()->childCount(); ++i)
    if (auto* c = transform()->GetChild(i)->GetComponent<Circle>())
      c->startPosition = c->transform()->position();
  // The label keeps its height beside the preview: its offset from the design spot scales too.
  Text* label = nextSliceText.Get();
  auto* rt = label ? RectTransform::Of(label->transform()) : nullptr;
  if (!rt || !preview) return;
  const float home = labelHome_.y;
  const float boardY = transform()->position().y;
  // Dividing by s undoes the board's scale, giving the preview's design height, which pairs with
  // the label's recorded height.
  const float designY = home_.y + (preview->transform()->position().y - boardY) / s;
  const float perUnit = home / std::max(0.01f, designY);  // canvas units per world unit
  rt->SetAnchoredPosition(
      {labelHome_.x * (1 + 0.3f * (s - 1)), preview->transform()->position().y * perUnit});
}

}  // namespace orv
