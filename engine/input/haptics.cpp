/*
 * Cuts a pulse request to its limits and records it before the backend sees it; the static entry
 * point looks up the current engine and stamps the request with the frame count.
 */
#include "engine/input/haptics.h"

#include <algorithm>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/time.h"

namespace orv {

HapticsState::HapticsState() : backend_(MakePlatformHapticBackend()) {}
HapticsState::~HapticsState() = default;

void HapticsState::Pulse(int milliseconds, float strength, std::uint64_t frame) {
  if (milliseconds < 1) return;
  // Too long a pulse is shortened, not refused: 5000 becomes 1000, and the history keeps the
  // shortened value.
  milliseconds = std::min(milliseconds, MaxPulseMs);
  // NaN fails both comparisons and becomes 0.
  strength = strength > 0 ? std::min(strength, 1.0f) : 0.0f;
  ++pulses_;
  recent_.push_back({milliseconds, strength, frame});
  // Each call adds one entry, so one pop is enough: the 17th pulse drops the first.
  if (recent_.size() > RecentKept) recent_.pop_front();
  if (backend_) backend_->Pulse(milliseconds, strength);
}

void HapticsState::SetBackend(std::unique_ptr<HapticBackend> backend) {
  backend_ = std::move(backend);
}

std::string_view HapticsState::backendName() const {
  return backend_ ? backend_->name() : std::string_view("none");
}

HapticsState& Haptics::Of(Engine& engine) { return engine.services().GetOrAdd<HapticsState>(); }

void Haptics::Pulse(int milliseconds, float strength) {
  if (Engine* engine = Engine::Current())
    Of(*engine).Pulse(milliseconds, strength, static_cast<std::uint64_t>(Time::frameCount()));
}

}  // namespace orv
