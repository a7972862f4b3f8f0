// The one place that chooses what a haptic pulse does on this platform.
#include "engine/input/haptics.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace orv {

namespace {

#if defined(__EMSCRIPTEN__)
// The browser's vibration, where it has one (phones' Chrome and Firefox); the page drops pulses
// while it is hidden. Strength cannot be set there.
// clang-format off
EM_JS(void, WebVibrate, (int milliseconds), {
  if (typeof orvantaShell !== 'undefined' && orvantaShell.vibrate)
    orvantaShell.vibrate(milliseconds);
});
// clang-format on

class WebHapticBackend final : public HapticBackend {
 public:
  void Pulse(int milliseconds, float) override { WebVibrate(milliseconds); }
  std::string_view name() const override { return "vibrate"; }
};
#else
// Desktops have no motor: the pulse is only counted (by HapticsState) for the console.
class NoHapticBackend final : public HapticBackend {
 public:
  void Pulse(int, float) override {}
  std::string_view name() const override { return "none"; }
};
#endif

}  // namespace

std::unique_ptr<HapticBackend> MakePlatformHapticBackend() {
#if defined(__EMSCRIPTEN__)
  return std::make_unique<WebHapticBackend>();
#else
  return std::make_unique<NoHapticBackend>();
#endif
}

}  // namespace orv
