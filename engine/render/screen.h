// Screen: the size of the output in pixels and the safe area (the part no notch or rounded
// corner covers), as game code reads them. The platform sets them (the render backends keep the
// size in step with their output); every change bumps generation(), which is how watchers notice
// a resize without callbacks. One screen per process. Main thread only.
#pragma once

#include <cstdint>

namespace orv {

// A rectangle in engine pixels, origin bottom left.
struct ScreenRect {
  float x = 0, y = 0, width = 0, height = 0;
  bool operator==(const ScreenRect&) const = default;
};

class Screen {
 public:
  static int width();   // pixels, default 540
  static int height();  // pixels, default 960
  // The whole screen unless the platform set one; an explicit one is kept across resizes,
  // clipped to the screen.
  static ScreenRect safeArea();
  static float dpi();  // dots per inch; 0 when unknown
  // Bumps on every change of size or safe area.
  static std::uint64_t generation();

  // ---- platform side ----
  static void SetSize(int width, int height);  // sizes below 1 become 1
  static void SetSafeArea(ScreenRect area);
  static void ResetSafeArea();  // back to the whole screen
  static void SetDpi(float dpi);
};

}  // namespace orv
