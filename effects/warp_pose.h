// The warp as data: WarpKeys holds every keyframe of the 2.1 s transition between areas, and
// WarpPoseAt gives where each element stands at progress u = t / SpaceFX::WarpDuration (0..1).
// The routine (space_fx_warp.cpp) only applies poses, spawns and moves streaks (their motion
// integrates frame times, so it is not a pose) and runs the swap and the finish.
//
// A span rises from 0 at `start` to 1 at `start + length` of progress and stays there.
#pragma once

namespace orv {

struct WarpSpan {
  float start = 0;
  float length = 1;
  float At(float u) const;  // clamped to 0..1
};

struct WarpKeyframes {
  // Start: shake, a burst of sparks in the accent colour at the centre, the warp sound.
  float startShake = 0.35f;  // world units
  int startSparks = 60;
  float startPower = 1.6f;
  float whooshVolume = 0.9f;  // the synthesised whoosh, when "sfx_warp" is missing

  // Streaks: groups of three shoot out of the centre until `streaksUntil`.
  float streaksUntil = 0.75f;
  float streakInterval = 0.012f;  // seconds of warp time between groups
  int streaksPerGroup = 3;
  float streakWhiten = 0.7f;                           // colour: accent towards white by up to this
  float streakNear = 0.3f, streakFar = 1.5f;           // starting distance, world units
  float streakSlow = 6.0f, streakFast = 14.0f;         // speed range
  float streakAcceleration = 0.9f;                     // d' = (a·d + 1)·speed
  float streakLength = 1.2f, streakLengthBase = 0.8f;  // scale x = length·d + base
  float streakWidth = 0.25f, streakWidthBase = 1.1f;   // scale y = width·d + base
  float streakGone = 2.4f;                             // released beyond this × camera size

  // Core glow: swells and fades as sin(π·p) over `core`.
  WarpSpan core{0, 0.8f};
  float coreGrowth = 2.2f;  // peak scale, × camera size
  float coreAlpha = 0.75f;

  // Camera: zooms in by `zoomDepth` until the turn, then back out to its size.
  WarpSpan zoomIn{0, 0.55f};
  WarpSpan zoomOut{0.55f, 0.45f};
  float zoomDepth = 0.18f;
  float zoomNear = 0.82f;  // 1 - zoomDepth

  // The old background grows and fades; the target's settles in from a larger scale.
  WarpSpan oldBackground{0.1f, 0.5f};
  float oldGrowth = 1.6f;  // scale × (1 + growth·p²)
  WarpSpan newBackground{0.3f, 0.5f};
  float newStartScale = 1.35f, newSettle = 0.35f;  // × (start − settle·(1 − (1 − p)²))

  // The target's icon rushes past: its width grows as p³ from `planetMin` to `planetMax` ×
  // camera size, it spins, and fades in and out at the ends of its span.
  WarpSpan planet{0.12f, 0.5f};
  float planetMin = 0.15f;
  float planetMax = 3.4f;
  float planetSpin = 40;  // degrees per second
  float planetFade = 5;   // alpha = fade·p, and fade·(1 − p) from `planetFadeOut`
  float planetFadeOut = 0.8f;

  // A white flash peaks at `flashPeak`, where the caller swaps the look.
  float flashPeak = 0.5f;
  float flashHalfWidth = 0.12f;
  float flashAlpha = 0.9f;
  float swapAt = 0.5f;
  float swapShake = 0.25f;
};

inline constexpr WarpKeyframes WarpKeys{};
static_assert(1 - WarpKeys.zoomDepth == WarpKeys.zoomNear);

struct WarpPose {
  float cameraSize = 0;  // orthographic size, world units
  float coreScale = 0;   // uniform
  float coreAlpha = 0;
  float oldGrowth = 1;  // × the old background's scale at the start
  float oldAlpha = 1;
  float newGrowth = 1;  // × the target background's cover scale
  float newAlpha = 0;
  float planetSize = 0;  // world units across
  float planetAlpha = 0;
  float flashAlpha = 0;
  bool spawnStreaks = false;
  bool swapDue = false;  // u has reached the swap
};

// The pose at progress `u` for a camera of orthographic size `baseSize` at the start.
WarpPose WarpPoseAt(float u, float baseSize);

}  // namespace orv
