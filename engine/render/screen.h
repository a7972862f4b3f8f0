// Screen: the size of the output in pixels and the safe area (the part no notch or rounded
// corner covers), as game code reads them. Each engine has its own screen (a service of the
// engine, made on first use at 540 × 960); the static facade reads and writes the screen of the
// engine at hand (Engine::Current()). The render system keeps the screen of its engine in step
// with its backend's output; every change bumps generation(), which is how watchers notice a
// resize without callbacks. Without any engine alive (tools, tests of pure helpers) the facade
// uses one standalone screen. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

namespace orv {

class Engine;

// A rectangle in engine pixels, origin bottom left.
struct ScreenRect {
  float x = 0, y = 0, width = 0, height = 0;
  bool operator==(const ScreenRect&) const = default;
};

// The screen of one engine.
class ScreenState {
 public:
  ScreenState() = default;
  ~ScreenState() { *handle_ = nullptr; }
  ScreenState(const ScreenState&) = delete;
  ScreenState& operator=(const ScreenState&) = delete;

  // Reads this screen, or null once it is gone: for a backend that may outlive its engine.
  std::shared_ptr<ScreenState* const> handle() const { return handle_; }

  int width() const { return width_; }
  int height() const { return height_; }
  ScreenRect safeArea() const;
  float dpi() const { return dpi_; }
  std::uint64_t generation() const { return generation_; }

  void SetSize(int width, int height);
  void SetSafeArea(ScreenRect area);
  void ResetSafeArea();
  void SetDpi(float dpi);

 private:
  int width_ = 540;
  int height_ = 960;
  bool customSafeArea_ = false;
  ScreenRect safeArea_;
  float dpi_ = 0;
  std::uint64_t generation_ = 0;
  std::shared_ptr<ScreenState*> handle_ = std::make_shared<ScreenState*>(this);
};

class Screen {
 public:
  // The screen of `engine`, made on first use.
  static ScreenState& Of(Engine& engine);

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
