// Straight-alpha float colours and the mixing helpers the painters use.
#pragma once

#include <cstdint>

#include "art_math.h"

namespace orv::art {

struct Color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 1.0f;
};

constexpr Color Hex(uint32_t rgb, float alpha = 1.0f) {
  return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f,
          alpha};
}

constexpr Color White(float alpha = 1.0f) { return {1.0f, 1.0f, 1.0f, alpha}; }

inline Color Mix(Color a, Color b, float t) {
  return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

// Three-stop gradient: a at 0, b at 0.5, c at 1.
inline Color Mix3(Color a, Color b, Color c, float t) {
  t = Clamp01(t);
  return t < 0.5f ? Mix(a, b, t * 2.0f) : Mix(b, c, t * 2.0f - 1.0f);
}

// Scales the colour channels, leaving alpha alone.
inline Color Shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

inline Color WithAlpha(Color c, float alpha) { return {c.r, c.g, c.b, alpha}; }

inline Color AddRgb(Color c, Color d, float k) {
  return {c.r + d.r * k, c.g + d.g * k, c.b + d.b * k, c.a};
}

}  // namespace orv::art
