// Small vector and scalar helpers shared by the sprite generator.
#pragma once

#include <algorithm>
#include <cmath>

namespace orv::art {

constexpr float Pi = 3.14159265358979f;

constexpr float Radians(float degrees) { return degrees * Pi / 180.0f; }

// The lower bound is applied first, so if lo were above hi the result would be hi.
inline float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
// t is not clamped: values outside 0..1 extrapolate past a or b.
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
// Rounding down rather than towards zero keeps negative input in step: -0.25 gives 0.75, not
// -0.25.
inline float Fract(float v) { return v - std::floor(v); }

// The edges must differ, as their distance is the divisor. With edges 2 and 4.5, x = 2.625 gives t
// = 0.25 and a result of 0.15625; painters use 1 - Smoothstep for a falloff.
inline float Smoothstep(float edge0, float edge1, float x) {
  float t = Clamp01((x - edge0) / (edge1 - edge0));
  return t * t * (3.0f - 2.0f * t);
}

struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;
};

inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator-(Vec2 a) { return {-a.x, -a.y}; }
inline Vec2 operator*(Vec2 a, float k) { return {a.x * k, a.y * k}; }
inline Vec2 operator*(float k, Vec2 a) { return {a.x * k, a.y * k}; }
inline Vec2 operator/(Vec2 a, float k) { return {a.x / k, a.y / k}; }
inline float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline float Length(Vec2 a) { return std::sqrt(Dot(a, a)); }
inline Vec2 FromAngle(float radians) { return {std::cos(radians), std::sin(radians)}; }

// Counter-clockwise rotation about the origin.
inline Vec2 Rotate(Vec2 p, float radians) {
  // With y up, (1, 0) turned by 90 degrees becomes (0, 1). DrawRotated passes a negative angle to
  // go from sheet back to sprite.
  float c = std::cos(radians);
  float s = std::sin(radians);
  return {c * p.x - s * p.y, s * p.x + c * p.y};
}

struct Vec3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, float k) { return {a.x * k, a.y * k, a.z * k}; }
inline float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Needs a non-zero vector, since the length is a divisor.
inline Vec3 Normalize(Vec3 a) { return a * (1.0f / std::sqrt(Dot(a, a))); }

}  // namespace orv::art
