// The one place that chooses what a haptic pulse does on this platform.
#include "engine/input/haptics.h"

namespace orv {

namespace {

// Desktops have no motor: the pulse is only counted (by HapticsState) for the console.
class NoHapticBackend final : public HapticBackend {
 public:
  void Pulse(int, float) override {}
  std::string_view name() const override { return "none"; }
};

}  // namespace

std::unique_ptr<HapticBackend> MakePlatformHapticBackend() {
  return std::make_unique<NoHapticBackend>();
}

}  // namespace orv
