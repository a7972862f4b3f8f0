/*
 * Advances the engine clocks by one real frame delta and serves them through static accessors.
 * These read the current engine's TimeState on every call, so an engine must be current. Totals
 * accumulate in double; the float getters narrow only the result.
 */
#include "engine/core/time.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace orv {

void TimeState::Advance(double realDelta) {
  unscaledDeltaTime = static_cast<float>(realDelta);
  // The cap comes before the scale: with the default cap and timeScale 2, a 0.5 s frame gives 2/3
  // s, while the unscaled clocks still gain 0.5.
  deltaTime = std::min(unscaledDeltaTime, maximumDeltaTime) * timeScale;
  time += deltaTime;
  unscaledTime += realDelta;
  realtimeSinceStartup += realDelta;
}

namespace {
TimeState& T() { return Engine::Current()->time(); }
}  // namespace

float Time::deltaTime() { return T().deltaTime; }
float Time::unscaledDeltaTime() { return T().unscaledDeltaTime; }
float Time::time() { return static_cast<float>(T().time); }
double Time::timeAsDouble() { return T().time; }
float Time::unscaledTime() { return static_cast<float>(T().unscaledTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(T().realtimeSinceStartup); }
double Time::realtimeAsDouble() { return T().realtimeSinceStartup; }
float Time::timeSinceLevelLoad() { return static_cast<float>(T().time - T().levelLoadTime); }
float Time::timeScale() { return T().timeScale; }
// A negative scale is stored as 0, which stops scaled time.
void Time::SetTimeScale(float scale) { T().timeScale = std::max(0.0f, scale); }
float Time::fixedDeltaTime() { return T().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float step) { T().fixedDeltaTime = step; }
float Time::maximumDeltaTime() { return T().maximumDeltaTime; }
void Time::SetMaximumDeltaTime(float step) { T().maximumDeltaTime = step; }
float Time::maximumParticleDeltaTime() { return T().maximumParticleDeltaTime; }
void Time::SetMaximumParticleDeltaTime(float step) { T().maximumParticleDeltaTime = step; }
long Time::frameCount() { return T().frameCount; }

}  // namespace orv
