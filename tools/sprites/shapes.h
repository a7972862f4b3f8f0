// Signed distance functions (pixels; negative inside) for the shapes the sprites are built from.
#pragma once

#include <span>
#include <vector>

#include "art_math.h"

namespace orv::art {

inline float Union(float a, float b) { return std::min(a, b); }
inline float Intersect(float a, float b) { return std::max(a, b); }
inline float Subtract(float a, float b) { return std::max(a, -b); }

float SdDisc(Vec2 p, Vec2 centre, float radius);
float SdRing(Vec2 p, Vec2 centre, float radius, float halfWidth);
float SdRoundBox(Vec2 p, Vec2 centre, Vec2 halfSize, float cornerRadius);
// A capsule: the segment a-b thickened by halfWidth.
float SdSegment(Vec2 p, Vec2 a, Vec2 b, float halfWidth);
// Any simple polygon (convex or not), vertices in order.
float SdPolygon(Vec2 p, std::span<const Vec2> vertices);
// Circular arc swept counter-clockwise from angle a0 to a1 (radians), round caps.
float SdArc(Vec2 p, Vec2 centre, float radius, float a0, float a1, float halfWidth);
// Pie slice about the origin from angle a0 to a1 (counter-clockwise, radians): each radial edge
// is pulled in by halfGap, and every corner is rounded by cornerRadius.
float SdWedge(Vec2 p, float radius, float a0, float a1, float halfGap, float cornerRadius);
// Heart with its bottom tip at `tip`, about `size` pixels tall.
float SdHeart(Vec2 p, Vec2 tip, float size);
// Close approximation of the distance to an axis-aligned ellipse's outline (signed).
float SdEllipse(Vec2 p, Vec2 centre, Vec2 radii);

// Vertices of a star with `points` tips, the first tip at angle `rotation`.
std::vector<Vec2> StarPolygon(Vec2 centre, float outer, float inner, int points, float rotation);

}  // namespace orv::art
