/*
 * Keeps a screen's size, safe area and density, and counts the changes a watcher has to notice.
 * The static calls pass through AtHand to the state they act on, so the same call can reach
 * another screen once the current engine changes. SetSize and the safe area setters return early
 * when nothing would change, so generation_ moves only on a real change; density does not move it.
 */
#include "engine/render/screen.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace orv {

namespace {

// Clips both corners, not the width: x = -10 with width 100 on a 540 wide screen gives 0 to 90. An
// area wholly outside ends with zero size, never a negative one.
ScreenRect ClipToScreen(ScreenRect r, int w, int h) {
  const float x0 = std::clamp(r.x, 0.0f, static_cast<float>(w));
  const float y0 = std::clamp(r.y, 0.0f, static_cast<float>(h));
  const float x1 = std::clamp(r.x + std::max(0.0f, r.width), x0, static_cast<float>(w));
  const float y1 = std::clamp(r.y + std::max(0.0f, r.height), y0, static_cast<float>(h));
  return {x0, y0, x1 - x0, y1 - y0};
}

// The screen of the engine at hand; the standalone one while no engine is alive.
ScreenState& AtHand() {
  if (Engine* engine = Engine::Current()) return Screen::Of(*engine);
  static ScreenState standalone;
  return standalone;
}

}  // namespace

ScreenRect ScreenState::safeArea() const {
  if (!customSafeArea_) return {0, 0, static_cast<float>(width_), static_cast<float>(height_)};
  // Clipped on reading, so the stored area survives a smaller screen and returns in full when it
  // grows.
  return ClipToScreen(safeArea_, width_, height_);
}

void ScreenState::SetSize(int width, int height) {
  width = std::max(1, width);
  height = std::max(1, height);
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  ++generation_;
}

void ScreenState::SetSafeArea(ScreenRect area) {
  if (customSafeArea_ && safeArea_ == area) return;
  customSafeArea_ = true;
  safeArea_ = area;
  ++generation_;
}

void ScreenState::ResetSafeArea() {
  if (!customSafeArea_) return;
  customSafeArea_ = false;
  ++generation_;
}

void ScreenState::SetDpi(float dpi) { dpi_ = std::max(0.0f, dpi); }

ScreenState& Screen::Of(Engine& engine) { return engine.services().GetOrAdd<ScreenState>(); }

int Screen::width() { return AtHand().width(); }
int Screen::height() { return AtHand().height(); }
ScreenRect Screen::safeArea() { return AtHand().safeArea(); }
float Screen::dpi() { return AtHand().dpi(); }
std::uint64_t Screen::generation() { return AtHand().generation(); }

void Screen::SetSize(int width, int height) { AtHand().SetSize(width, height); }
void Screen::SetSafeArea(ScreenRect area) { AtHand().SetSafeArea(area); }
void Screen::ResetSafeArea() { AtHand().ResetSafeArea(); }
void Screen::SetDpi(float dpi) { AtHand().SetDpi(dpi); }

}  // namespace orv
