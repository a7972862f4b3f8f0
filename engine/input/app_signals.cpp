#include "engine/input/app_signals.h"

#include "engine/core/engine.h"

namespace orv {

namespace {

// The signals of the engine at hand; the standalone ones while no engine is alive.
AppSignalState& AtHand() {
  if (Engine* engine = Engine::Current()) return AppSignals::Of(*engine);
  static AppSignalState standalone;
  return standalone;
}

}  // namespace

bool AppSignalState::TakeBack() {
  if (backPresses_ == 0) return false;
  backPresses_ = 0;
  return true;
}

AppSignalState& AppSignals::Of(Engine& engine) {
  return engine.services().GetOrAdd<AppSignalState>();
}

void AppSignals::PushBack() { AtHand().PushBack(); }
bool AppSignals::TakeBack() { return AtHand().TakeBack(); }
void AppSignals::SetFocused(bool focused) { AtHand().SetFocused(focused); }
bool AppSignals::focused() { return AtHand().focused(); }
void AppSignals::Reset() { AtHand() = AppSignalState{}; }

}  // namespace orv
