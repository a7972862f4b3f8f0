// Time: the engine clocks, read through static accessors of the current engine.
//   deltaTime          = min(real frame time, maximumDeltaTime) × timeScale
//   unscaledDeltaTime  = real frame time
//   time               = Σ deltaTime;  timeSinceLevelLoad = time − time at the last scene load
//   realtimeSinceStartup: real seconds since start-up (injected in headless runs)
// The time scale is global and survives scene loads.
#pragma once

namespace orv {

struct TimeState {
  float deltaTime = 0;
  float unscaledDeltaTime = 0;
  double time = 0;
  double unscaledTime = 0;
  double realtimeSinceStartup = 0;
  double levelLoadTime = 0;
  float timeScale = 1;
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.0f / 3.0f;
  float maximumParticleDeltaTime = 0.03f;
  long frameCount = 0;

  void Advance(double realDelta);
};

class Time {
 public:
  static float deltaTime();
  static float unscaledDeltaTime();
  static float time();
  static double timeAsDouble();
  static float unscaledTime();
  static float realtimeSinceStartup();
  static double realtimeAsDouble();
  static float timeSinceLevelLoad();
  static float timeScale();
  static void SetTimeScale(float scale);
  static float fixedDeltaTime();
  static void SetFixedDeltaTime(float step);
  static float maximumDeltaTime();
  static void SetMaximumDeltaTime(float step);
  static float maximumParticleDeltaTime();
  static void SetMaximumParticleDeltaTime(float step);
  static long frameCount();
};

}  // namespace orv
