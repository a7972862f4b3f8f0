/*
 * Computes signed distances from a point to the outlines of basic shapes, plus the vertices of a
 * star. Most shapes reduce to a centre-line or sharp-cornered distance from which a half width or
 * corner radius is subtracted, which thickens or rounds the shape.
 */
#include "shapes.h"

#include <cmath>

namespace orv::art {

namespace {

float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
  Vec2 pa = p - a;
  Vec2 ba = b - a;
  // The projection is clamped so that points beyond an end measure to that end. The endpoints must
  // differ, as the divisor is the squared length.
  float t = Clamp01(Dot(pa, ba) / Dot(ba, ba));
  return Length(pa - ba * t);
}

// Wedge with sharp corners; exact distance both inside and outside.
float SdWedgeSharp(Vec2 p, float radius, float a0, float a1, float halfGap) {
  float mid = 0.5f * (a0 + a1);
  float half = 0.5f * (a1 - a0);
  // Turn the bisector onto +y and fold the two symmetric halves together.
  Vec2 q = Rotate(p, Pi * 0.5f - mid);
  q.x = std::fabs(q.x);
  float sh = std::sin(half);
  float ch = std::cos(half);
  Vec2 normal{ch, -sh};
  // Both pulled-in edges meet on the bisector at this height: a half angle of 30 degrees and a gap
  // of 4.25 give 8.5.
  Vec2 apex{0.0f, halfGap / sh};
  float along = -apex.y * ch + std::sqrt(std::max(radius * radius - halfGap * halfGap, 0.0f));
  Vec2 corner = apex + Vec2{sh, ch} * along;

  float len = Length(q);
  // Beyond the corner's angle the arc has ended, so its nearest point is the corner itself.
  float arcLimit = std::atan2(corner.x, corner.y);
  float toArc = std::atan2(q.x, q.y) <= arcLimit ? std::fabs(len - radius) : Length(q - corner);
  float dist = std::min(SegmentDistance(q, apex, corner), toArc);
  bool inside = len <= radius && Dot(normal, q) <= -halfGap;
  return inside ? -dist : dist;
}

}  // namespace

float SdDisc(Vec2 p, Vec2 centre, float radius) { return Length(p - centre) - radius; }

float SdRing(Vec2 p, Vec2 centre, float radius, float halfWidth) {
  return std::fabs(Length(p - centre) - radius) - halfWidth;
}

float SdRoundBox(Vec2 p, Vec2 centre, Vec2 halfSize, float cornerRadius) {
  Vec2 d = p - centre;
  Vec2 q{std::fabs(d.x) - halfSize.x + cornerRadius, std::fabs(d.y) - halfSize.y + cornerRadius};
  Vec2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
  // One of the two terms is zero: the first counts outside the inner box, the second inside it.
  return Length(outside) + std::min(std::max(q.x, q.y), 0.0f) - cornerRadius;
}

float SdSegment(Vec2 p, Vec2 a, Vec2 b, float halfWidth) {
  return SegmentDistance(p, a, b) - halfWidth;
}

float SdPolygon(Vec2 p, std::span<const Vec2> v) {
  float best = Dot(p - v[0], p - v[0]);
  float sign = 1.0f;
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
    Vec2 e = v[j] - v[i];
    Vec2 w = p - v[i];
    Vec2 b = w - e * Clamp01(Dot(w, e) / Dot(e, e));
    // Squared distances are compared, leaving a single root for the end.
    best = std::min(best, Dot(b, b));
    // Crossing test for the even-odd inside rule.
    bool c1 = p.y >= v[i].y;
    bool c2 = p.y < v[j].y;
    bool c3 = e.x * w.y > e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
  }
  return sign * std::sqrt(best);
}

float SdArc(Vec2 p, Vec2 centre, float radius, float a0, float a1, float halfWidth) {
  Vec2 q = p - centre;
  float angle = std::atan2(q.y, q.x);
  float rel = angle - a0;
  // Wraps into one turn from a0, so an arc may cross the atan2 cut: a0 = 170 and angle = -170
  // degrees give 20, not -340.
  rel -= 2.0f * Pi * std::floor(rel / (2.0f * Pi));
  float dist;
  if (rel <= a1 - a0) {
    dist = std::fabs(Length(q) - radius);
  } else {
    dist = std::min(Length(q - FromAngle(a0) * radius), Length(q - FromAngle(a1) * radius));
  }
  return dist - halfWidth;
}

float SdWedge(Vec2 p, float radius, float a0, float a1, float halfGap, float cornerRadius) {
  // Shrink, then grow back: radius 120, gap 1.25 and corner 3 become a sharp wedge of 117 and
  // 4.25, and subtracting 3 restores the straight edges and arc while rounding the corners.
  return SdWedgeSharp(p, radius - cornerRadius, a0, a1, halfGap + cornerRadius) - cornerRadius;
}

float SdHeart(Vec2 p, Vec2 tip, float size) {
  // Unit heart: lobes centred at (+-0.25, 0.75), tip at the origin, about 1.1 tall.
  float scale = size / 1.104f;
  Vec2 q = (p - tip) / scale;
  q.x = std::fabs(q.x);
  float d;
  if (q.y + q.x > 1.0f) {
    // The lobe's top is 0.75 + 0.354 = 1.104, the height that scale divides by.
    d = Length(q - Vec2{0.25f, 0.75f}) - std::sqrt(2.0f) / 4.0f;
  } else {
    Vec2 top = q - Vec2{0.0f, 1.0f};
    float m = 0.5f * std::max(q.x + q.y, 0.0f);
    Vec2 diag = q - Vec2{m, m};
    d = std::sqrt(std::min(Dot(top, top), Dot(diag, diag))) * (q.x - q.y > 0.0f ? 1.0f : -1.0f);
  }
  return d * scale;
}

float SdEllipse(Vec2 p, Vec2 centre, Vec2 radii) {
  Vec2 q = p - centre;
  Vec2 n{q.x / radii.x, q.y / radii.y};
  float k = Length(n);
  // The gradient is undefined at the centre, where the nearest outline point lies along the
  // shorter radius.
  if (k < 1e-6f) return -std::min(radii.x, radii.y);
  // First-order distance: the implicit value over its gradient length.
  Vec2 grad{n.x / (radii.x * k), n.y / (radii.y * k)};
  return (k - 1.0f) / Length(grad);
}

std::vector<Vec2> StarPolygon(Vec2 centre, float outer, float inner, int points, float rotation) {
  std::vector<Vec2> v;
  v.reserve(static_cast<size_t>(points) * 2);
  for (int i = 0; i < points * 2; ++i) {
    float angle = rotation + Pi * i / points;
    v.push_back(centre + FromAngle(angle) * (i % 2 == 0 ? outer : inner));
  }
  return v;
}

}  // namespace orv::art
