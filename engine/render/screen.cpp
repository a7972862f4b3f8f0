#include "engine/render/screen.h"

#include <algorithm>

namespace orv {

namespace {

struct ScreenState {
  int width = 540;
  int height = 960;
  bool customSafeArea = false;
  ScreenRect safeArea;
  float dpi = 0;
  std::uint64_t generation = 0;
};

ScreenState& State() {
  static ScreenState state;
  return state;
}

ScreenRect ClipToScreen(ScreenRect r, int w, int h) {
  const float x0 = std::clamp(r.x, 0.0f, static_cast<float>(w));
  const float y0 = std::clamp(r.y, 0.0f, static_cast<float>(h));
  const float x1 = std::clamp(r.x + std::max(0.0f, r.width), x0, static_cast<float>(w));
  const float y1 = std::clamp(r.y + std::max(0.0f, r.height), y0, static_cast<float>(h));
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

int Screen::width() { return State().width; }
int Screen::height() { return State().height; }

ScreenRect Screen::safeArea() {
  const ScreenState& s = State();
  if (!s.customSafeArea) return {0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
  return ClipToScreen(s.safeArea, s.width, s.height);
}

float Screen::dpi() { return State().dpi; }
std::uint64_t Screen::generation() { return State().generation; }

void Screen::SetSize(int width, int height) {
  ScreenState& s = State();
  width = std::max(1, width);
  height = std::max(1, height);
  if (width == s.width && height == s.height) return;
  s.width = width;
  s.height = height;
  ++s.generation;
}

void Screen::SetSafeArea(ScreenRect area) {
  ScreenState& s = State();
  if (s.customSafeArea && s.safeArea == area) return;
  s.customSafeArea = true;
  s.safeArea = area;
  ++s.generation;
}

void Screen::ResetSafeArea() {
  ScreenState& s = State();
  if (!s.customSafeArea) return;
  s.customSafeArea = false;
  ++s.generation;
}

void Screen::SetDpi(float dpi) { State().dpi = std::max(0.0f, dpi); }

}  // namespace orv
