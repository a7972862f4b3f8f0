#include "slice_art.h"

#include <array>
#include <cmath>

#include "areas.h"
#include "art.h"
#include "noise.h"
#include "shapes.h"

namespace orv::art {

namespace {

constexpr float WedgeFrom = Radians(60.0f);
constexpr float WedgeTo = Radians(120.0f);
constexpr float HalfAngle = Radians(30.0f);

// Where a pixel lies within the wedge, in the terms the painters use.
struct WedgePoint {
  Vec2 p;        // the top wedge's bisector is +y already
  float radius;  // distance from the apex
  float rel;     // radius / SliceRadius
  float across;  // signed angle from the bisector, radians
  float depth;   // pixels inside the nearest edge
  float toRim;   // pixels inside the outer arc
};

WedgePoint Locate(Vec2 p, float distance) {
  float r = Length(p);
  return {p, r, r / SliceRadius, std::atan2(p.x, p.y), -distance, SliceRadius - r};
}

// Shared finish: soft darkening along the edges and a light rim along the arc.
Color Finish(Color c, const SliceLook& look, const WedgePoint& w, float shadow = 0.22f) {
  float edge = 1.0f - Smoothstep(0.0f, 8.0f, w.depth);
  c = Shade(c, 1.0f - shadow * edge);
  float rim = 1.0f - Smoothstep(1.0f, 9.0f, w.toRim);
  c = Mix(c, look.rim, 0.75f * rim);
  // A thin bright line just inside the arc.
  float line = std::exp(-std::pow((w.toRim - 3.0f) / 1.2f, 2.0f));
  return Mix(c, look.rim, 0.35f * line);
}

Color RadialFill(const SliceLook& look, const WedgePoint& w) {
  return Mix(look.inner, look.outer, Smoothstep(0.05f, 1.0f, w.rel));
}

Color PaintPlain(const SliceLook& look, const WedgePoint& w) {
  Color c = RadialFill(look, w);
  // Faint satin band two thirds of the way out.
  float band = std::exp(-std::pow((w.rel - 0.68f) / 0.14f, 2.0f));
  c = Mix(c, look.rim, 0.12f * band);
  return Finish(c, look, w);
}

Color PaintJelly(const SliceLook& look, const WedgePoint& w) {
  Color c = RadialFill(look, w);
  // Glow from within, strongest in the body of the wedge.
  float body = std::exp(-std::pow((w.rel - 0.55f) / 0.3f, 2.0f)) * Smoothstep(0.0f, 14.0f, w.depth);
  c = Mix(c, look.rim, 0.25f * body);
  c = Finish(c, look, w, 0.3f);
  // Glossy highlight blob near the arc.
  Vec2 h = (w.p - Vec2{0.0f, 0.8f * SliceRadius});
  float blob = std::exp(-(h.x * h.x / (2.0f * 15.0f * 15.0f) + h.y * h.y / (2.0f * 6.0f * 6.0f)));
  return Mix(c, White(), 0.55f * blob);
}

Color PaintGem(const SliceLook& look, const WedgePoint& w) {
  // Facet rings and the angular splits within each ring, as in a cut stone.
  constexpr std::array<float, 2> Rings = {0.42f, 0.76f};
  const float step = HalfAngle / 3.0f;
  int band = w.rel < Rings[0] ? 0 : (w.rel < Rings[1] ? 1 : 2);
  std::array<float, 3> splits{};
  int splitCount = 0;
  if (band == 0) {
    splits = {0.0f};
    splitCount = 1;
  } else if (band == 1) {
    splits = {-step * 1.5f, step * 1.5f};
    splitCount = 2;
  } else {
    splits = {-step * 2.0f, 0.0f, step * 2.0f};
    splitCount = 3;
  }
  int facet = 0;
  float lineDist = 1e9f;
  for (int i = 0; i < splitCount; ++i) {
    if (w.across > splits[i]) facet = i + 1;
    lineDist = std::min(lineDist, w.radius * std::fabs(std::sin(w.across - splits[i])));
  }
  for (float ring : Rings) lineDist = std::min(lineDist, std::fabs(w.radius - ring * SliceRadius));

  constexpr std::array<std::array<float, 4>, 3> Light = {{
      {0.70f, 0.92f, 0.0f, 0.0f},
      {0.95f, 1.22f, 0.80f, 0.0f},
      {1.10f, 0.86f, 1.30f, 0.98f},
  }};
  float k = Light[band][facet];
  Color c = Shade(Mix(look.inner, look.outer, 0.25f + 0.35f * w.rel), k);
  // Each facet brightens slightly towards its clockwise side, like a tilted plane.
  c = Shade(c, 1.0f + 0.25f * std::sin(w.across * 3.0f + band));
  float edgeLine = 1.0f - Smoothstep(0.2f, 1.3f, lineDist);
  c = Mix(c, look.rim, 0.45f * edgeLine);
  return Finish(c, look, w, 0.3f);
}

Color PaintMetal(const SliceLook& look, const WedgePoint& w) {
  // Concentric sheen bands, brushed grain, and a brighter crest along the bisector.
  float bands = 0.5f + 0.5f * std::sin(w.rel * 9.0f - 1.3f);
  float grain = 0.035f * std::sin(w.radius * 2.3f) + 0.02f * std::sin(w.radius * 5.1f + 1.0f);
  float crest = 0.12f * std::cos(w.across * 6.0f);
  Color mid = Mix(look.inner, look.outer, 0.55f);
  Color c = Mix3(look.inner, mid, look.outer, Clamp01(0.15f + 0.7f * bands + grain + crest));
  return Finish(c, look, w, 0.28f);
}

Color PaintFrost(const SliceLook& look, const WedgePoint& w) {
  Color c = RadialFill(look, w);
  float mottle = Fbm({w.p.x / 16.0f, w.p.y / 16.0f, 0.5f}, 4, 77u) - 0.5f;
  c = Shade(c, 1.0f + 0.22f * mottle);
  // Crystal streaks fanning out from the apex.
  float streak = 0.0f;
  for (float angle : {-0.35f, -0.12f, 0.2f, 0.38f}) {
    float d = w.radius * std::fabs(std::sin(w.across - angle * HalfAngle * 2.0f));
    streak = std::max(streak, (1.0f - Smoothstep(0.3f, 1.5f, d)) * Smoothstep(0.2f, 0.5f, w.rel));
  }
  c = Mix(c, White(), 0.35f * streak);
  // Ice is lit at its edges rather than shadowed.
  float edge = 1.0f - Smoothstep(0.0f, 7.0f, w.depth);
  c = Mix(c, White(), 0.35f * edge);
  return Finish(c, look, w, 0.0f);
}

Color PaintCandy(const SliceLook& look, const WedgePoint& w) {
  // Two stripe pairs per wedge, so the swirl runs on unbroken across the seams.
  float u = w.across / (2.0f * HalfAngle) * 2.0f + w.rel * 0.9f;
  float wave = 0.5f + 0.5f * std::sin(2.0f * Pi * u);
  float width = 0.08f + 0.3f * (1.0f - Smoothstep(0.1f, 0.45f, w.rel));
  float stripe = Smoothstep(0.5f - width, 0.5f + width, wave);
  Color cream = Mix(look.rim, White(), 0.6f);
  Color c = Mix(look.outer, cream, stripe);
  c = Shade(c, Lerp(0.8f, 1.0f, Smoothstep(0.0f, 0.8f, w.rel)));
  return Finish(c, look, w, 0.25f);
}

Color PaintSlice(const SliceLook& look, const WedgePoint& w) {
  switch (look.style) {
    case SliceStyle::Plain:
      return PaintPlain(look, w);
    case SliceStyle::Jelly:
      return PaintJelly(look, w);
    case SliceStyle::Gem:
      return PaintGem(look, w);
    case SliceStyle::Metal:
      return PaintMetal(look, w);
    case SliceStyle::Frost:
      return PaintFrost(look, w);
    case SliceStyle::Candy:
      return PaintCandy(look, w);
  }
  return PaintPlain(look, w);
}

}  // namespace

SliceLook DefaultSliceLook() {
  return {SliceStyle::Plain, Hex(0xE2483A), Hex(0xFF9057), Hex(0xFFD9B8)};
}

std::vector<SliceLook> SkinLooks() {
  return {
      DefaultSliceLook(),
      {SliceStyle::Jelly, Hex(0x12A37E), Hex(0x67EBC0), Hex(0xE4FFF5)},
      {SliceStyle::Gem, Hex(0x5A26C4), Hex(0xA070FF), Hex(0xE6D6FF)},
      {SliceStyle::Metal, Hex(0x8C5A10), Hex(0xFFE08A), Hex(0xFFF6D2)},
      {SliceStyle::Frost, Hex(0x4AA8E8), Hex(0xC9F0FF), Hex(0xFFFFFF)},
      {SliceStyle::Candy, Hex(0xD93A74), Hex(0xFF4F8E), Hex(0xFFE3EE)},
  };
}

Canvas DrawSlice(const SliceLook& look) {
  Canvas c(SliceCanvas, SliceCanvas);
  c.Fill(
      [](Vec2 p) { return SdWedge(p, SliceRadius, WedgeFrom, WedgeTo, SliceHalfGap, SliceCorner); },
      [&](Vec2 p, float d) { return PaintSlice(look, Locate(p, d)); });
  return c;
}

void MakeSliceArt(SpriteSink& sink) {
  SpriteMeta meta{.pixelsPerUnit = 200};
  sink.Save("Board/Slice", DrawSlice(DefaultSliceLook()), meta);
  std::vector<SliceLook> skins = SkinLooks();
  for (size_t i = 0; i < skins.size(); ++i) {
    sink.Save("Skins/Skin" + std::to_string(i), DrawSlice(skins[i]), meta);
  }
  for (const AreaArt& area : Areas()) sink.Save("Slices/" + area.id, DrawSlice(area.slice), meta);
}

}  // namespace orv::art
