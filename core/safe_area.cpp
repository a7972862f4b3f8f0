/*
 * Expresses the screen's safe rectangle as anchor fractions, and remembers the screen generation
 * it was fitted to.
 */
#include "core/safe_area.h"

#include <glm/vec2.hpp>

#include "engine/render/screen.h"
#include "engine/ui/graphic.h"

namespace orv {

void SafeArea::OnEnable() { Fit(); }

void SafeArea::Update() {
  if (!fitted_ || fittedGeneration_ != Screen::generation()) Fit();
}

void SafeArea::Fit() {
  RectTransform* rect = EnsureRectTransform(gameObject());
  const ScreenRect safe = Screen::safeArea();
  const glm::vec2 screen(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
  // On a screen 1000 high, a safe area at y 50 with height 900 gives vertical anchors 0.05 and
  // 0.95.
  rect->SetAnchorMin(glm::vec2(safe.x, safe.y) / screen);
  rect->SetAnchorMax(glm::vec2(safe.x + safe.width, safe.y + safe.height) / screen);
  rect->SetOffsetMin(glm::vec2(0));
  rect->SetOffsetMax(glm::vec2(0));
  fittedGeneration_ = Screen::generation();
  fitted_ = true;
}

}  // namespace orv
