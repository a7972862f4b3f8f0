// UI sprites: nine-slice panel, disc, white geometric icons and the gold token.
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "art.h"
#include "shapes.h"

namespace orv::art {

namespace {

// Shapes below work in pixels from the canvas centre with y up, so an icon has 64 px to each side
// before it is cut off.
constexpr int IconSize = 128;
constexpr float Stroke = 5.5f;  // half width of icon lines

using Shape = std::function<float(Vec2)>;

// A shape returns a signed distance, negative inside. Since the whole icon is filled in one
// colour, details such as keyholes and paint wells have to be subtracted as transparent holes.
Canvas DrawIcon(const Shape& shape) {
  Canvas c(IconSize, IconSize);
  c.FillColor(shape, White());
  return c;
}

float Speaker(Vec2 p) {
  static const std::array<Vec2, 6> body = {Vec2{-36, 11}, Vec2{-21, 11},  Vec2{-3, 29},
                                           Vec2{-3, -29}, Vec2{-21, -11}, Vec2{-36, -11}};
  // Taking 3 off the distance grows the outline by 3 px and rounds its corners, so the left side
  // moves from x = -36 to -39. The same trick softens the other polygons.
  return SdPolygon(p, body) - 3.0f;
}

float IconPause(Vec2 p) {
  return Union(SdRoundBox(p, {-16, 0}, {9, 33}, 5), SdRoundBox(p, {16, 0}, {9, 33}, 5));
}

float IconPlay(Vec2 p) {
  static const std::array<Vec2, 3> tri = {Vec2{-18, 30}, Vec2{-18, -30}, Vec2{32, 0}};
  return SdPolygon(p - Vec2{-2, 0}, tri) - 5.0f;
}

float IconSound(Vec2 p) {
  // Adding 6 to the sample point moves the drawing 6 px left. Speaker and waves must both use q,
  // or they drift apart.
  Vec2 q = p + Vec2{6, 0};
  float waves = Union(SdArc(q, {-1, 0}, 17, Radians(-48), Radians(48), Stroke - 0.5f),
                      SdArc(q, {-1, 0}, 32, Radians(-50), Radians(50), Stroke - 0.5f));
  return Union(Speaker(q), waves);
}

float IconMute(Vec2 p) {
  Vec2 q = p + Vec2{6, 0};
  // The centre is in q space like the speaker, whose right side ends at x = 0. The strokes start
  // near x = 14 - 5 = 9, which leaves a clear gap.
  Vec2 c{26, 0};
  float cross = Union(SdSegment(q, c + Vec2{-12, -12}, c + Vec2{12, 12}, Stroke - 0.5f),
                      SdSegment(q, c + Vec2{-12, 12}, c + Vec2{12, -12}, Stroke - 0.5f));
  return Union(Speaker(q), cross);
}

float IconHome(Vec2 p) {
  static const std::array<Vec2, 3> roof = {Vec2{-42, 2}, Vec2{0, 40}, Vec2{42, 2}};
  // The walls reach up to y = -17 + 23 = 6, above the roof's base at 2, so the two parts merge
  // without a seam.
  float house = Union(SdPolygon(p, roof) - 4.0f, SdRoundBox(p, {0, -17}, {28, 23}, 5));
  // The door runs down to y = -44 while the walls stop at -40. The overshoot opens it through the
  // bottom edge and keeps its lower rounded corners out of sight.
  float door = SdRoundBox(p, {0, -28}, {9, 16}, 4);
  return Subtract(house, door);
}

float IconRestart(Vec2 p) {
  constexpr float R = 29.0f;
  // The end is written as 380, not 20, so the sweep runs 290 degrees on from 90 and leaves the gap
  // between 20 and 90 degrees for the arrowhead.
  float arc = SdArc(p, {0, -2}, R, Radians(90), Radians(380), Stroke);
  // Arrowhead at the top end, pointing clockwise (to the right).
  Vec2 tip{0, R - 2};
  // Here tip is the arc's end, at height R - 2 because the arc is centred at y = -2. The head
  // starts 3 px behind it to overlap the stroke.
  std::array<Vec2, 3> head = {tip + Vec2{18, 0}, tip + Vec2{-3, 15}, tip + Vec2{-3, -15}};
  return Union(arc, SdPolygon(p, head) - 2.0f);
}

float IconSkins(Vec2 p) {
  // A painter's palette: a rounded blob with a thumb hole, a notch and paint wells.
  float blob = SdEllipse(p, {0, 0}, {44, 38});
  float notch = SdDisc(p, {34, -26}, 15);
  float shape = Subtract(blob, notch);
  shape = Subtract(shape, SdDisc(p, {12, -16}, 7.5f));
  for (Vec2 well : {Vec2{-22, 12}, Vec2{-2, 22}, Vec2{20, 14}, Vec2{-24, -10}}) {
    shape = Subtract(shape, SdDisc(p, well, 7.0f));
  }
  return shape;
}

float IconRevive(Vec2 p) { return SdHeart(p, {0, -38}, 78) - 1.0f; }

float IconMap(Vec2 p) {
  constexpr float Tilt = Radians(22.0f);
  float planet = SdDisc(p, {}, 25);
  Vec2 q = Rotate(p, -Tilt);
  // The absolute value turns the filled ellipse into a band 3.8 px to either side of its outline.
  float ring = std::fabs(SdEllipse(q, {}, {50, 15})) - 3.8f;
  // q.y serves as the distance to a half plane: negative below the ring's long axis, so this keeps
  // the lower half as the near side and the next line keeps the upper half.
  float front = Intersect(ring, q.y);
  float back = Intersect(ring, -q.y);
  // Transparent gaps separate the ring from the planet where they cross.
  float body = Subtract(planet, front - 3.5f);
  // Cutting the planet, grown by 3.5 px, out of the far half makes the ring pass behind it.
  float behind = Subtract(back, planet - 3.5f);
  return Union(Union(body, front), behind);
}

float IconBack(Vec2 p) {
  float shaft = SdSegment(p, {-30, 0}, {32, 0}, Stroke + 0.5f);
  float head = Union(SdSegment(p, {-32, 0}, {-8, 24}, Stroke + 0.5f),
                     SdSegment(p, {-32, 0}, {-8, -24}, Stroke + 0.5f));
  return Union(shaft, head);
}

float IconLock(Vec2 p) {
  float body = SdRoundBox(p, {0, -15}, {33, 26}, 8);
  float shackle = SdArc(p, {0, 13}, 19, 0.0f, Pi, Stroke + 0.5f);
  // The legs end at y = 0, inside the body whose top is at -15 + 26 = 11, so the shackle joins it.
  shackle = Union(shackle, SdSegment(p, {-19, 13}, {-19, 0}, Stroke + 0.5f));
  shackle = Union(shackle, SdSegment(p, {19, 13}, {19, 0}, Stroke + 0.5f));
  float keyhole = Union(SdDisc(p, {0, -10}, 7), SdSegment(p, {0, -10}, {0, -26}, 3.2f));
  return Subtract(Union(body, shackle), keyhole);
}

float IconStar(Vec2 p) {
  // Static, so the polygon is built once and not again for each sampled point.
  static const std::vector<Vec2> star = StarPolygon({0, -3}, 44, 19, 5, Pi * 0.5f);
  return SdPolygon(p, star) - 3.0f;
}

float IconSettings(Vec2 p) {
  // A cog: a wheel with eight rounded teeth around a hole.
  float cog = SdDisc(p, {}, 31);
  for (int i = 0; i < 8; ++i) {
    // Turning the sample point back by the tooth's angle lets one upright box serve for all eight.
    // Its inner end at 34 - 11 = 23 lies within the wheel's radius of 31, so teeth stay attached.
    const Vec2 q = Rotate(p, -Radians(45.0f * static_cast<float>(i)));
    cog = Union(cog, SdRoundBox(q, {0, 34}, {8.5f, 11}, 3));
  }
  return Subtract(cog, SdDisc(p, {}, 13));
}

float IconMusic(Vec2 p) {
  // Two quavers joined by a beam.
  float heads = Union(SdEllipse(Rotate(p - Vec2{-20, -26}, Radians(25)), {}, {15, 11}),
                      SdEllipse(Rotate(p - Vec2{24, -18}, Radians(25)), {}, {15, 11}));
  // The second note is the first moved by (44, 8), stem and head alike; change both together, and
  // the beam's slope with them.
  float stems = Union(SdSegment(p, {-7, -22}, {-7, 34}, Stroke - 1.0f),
                      SdSegment(p, {37, -14}, {37, 42}, Stroke - 1.0f));
  std::array<Vec2, 4> beam = {Vec2{-9.5f, 36}, Vec2{39.5f, 44}, Vec2{39.5f, 30}, Vec2{-9.5f, 22}};
  return Union(Union(heads, stems), SdPolygon(p, beam));
}

float IconVibrate(Vec2 p) {
  // A phone between two pairs of short buzz lines.
  float phone = std::fabs(SdRoundBox(p, {}, {17, 30}, 7)) - Stroke + 1.0f;
  phone = Union(phone, SdSegment(p, {-5, -21}, {5, -21}, 2.6f));
  float lines = 0;
  bool first = true;
  for (float side : {-1.0f, 1.0f}) {
    for (float x : {30.0f, 42.0f}) {
      const float half = x < 35 ? 16.0f : 10.0f;
      const float l = SdSegment(p, {side * x, -half}, {side * x, half}, Stroke - 1.5f);
      // The first line replaces the initial 0. Joining it with 0 would leave points outside the
      // lines at distance 0, as if on an edge.
      lines = first ? l : Union(lines, l);
      first = false;
    }
  }
  return Union(phone, lines);
}

Canvas DrawRounded() {
  Canvas c(64, 64);
  c.FillColor([](Vec2 p) { return SdRoundBox(p, {}, {32, 32}, 24); }, White());
  return c;
}

Canvas DrawCircle() {
  Canvas c(128, 128);
  // Radius 63 leaves 1 px of the 64 px half width for the softened edge.
  c.FillColor([](Vec2 p) { return SdDisc(p, {}, 63); }, White());
  return c;
}

Canvas DrawToken() {
  Canvas c(128, 128);
  const Color deep = Hex(0xA8650F);
  const Color gold = Hex(0xF4B832);
  const Color bright = Hex(0xFFE79A);
  // Soft contact shadow.
  c.Paint([](Vec2 p) {
    // The shadow has the rim's radius but sits 4 px lower, so it shows mainly as a crescent
    // beneath the coin.
    float d = SdDisc(p, {0, -3}, 58);
    return Hex(0x3A1C00, 0.35f * (1.0f - Smoothstep(-2.0f, 4.0f, d)));
  });
  // Outer rim: darker gold lit from the top left.
  c.Fill(
      [](Vec2 p) {
        return SdDisc(p, {0, 1}, 58);
      },
      [&](Vec2 p, float) {
        float t = Clamp01(0.5f + (p.y - p.x) / 120.0f);
        return Mix(deep, gold, t);
      });
  // Face: a brighter vertical gradient.
  c.Fill(
      [](Vec2 p) {
        return SdDisc(p, {0, 1}, 49);
      },
      [&](Vec2 p, float) {
        // 98 is the face's diameter, so t runs from 0 at its bottom through 0.5 at the centre to 1
        // at its top.
        float t = Clamp01(0.5f + (p.y - 1.0f) / 98.0f);
        return Mix3(Hex(0xD8901C), gold, bright, t);
      });
  // Engraved groove just inside the face edge.
  c.FillColor([](Vec2 p) { return SdRing(p, {0, 1}, 44, 1.2f); }, Hex(0xB5720F, 0.8f));
  // Embossed star: dark offset shadow, then the star in a light gradient.
  static const std::vector<Vec2> star = StarPolygon({0, -1}, 32, 14, 5, Pi * 0.5f);
  c.FillColor(
      [](Vec2 p) {
        return SdPolygon(p - Vec2{1.5f, -2.5f}, star) - 2.0f;
      },
      Hex(0x8A4E08, 0.6f), 2.0f);
  c.Fill([](Vec2 p) { return SdPolygon(p, star) - 2.0f; },
         [&](Vec2 p, float) {
           float t = Clamp01(0.5f + p.y / 64.0f);
           return Mix(Hex(0xFFC94A), Hex(0xFFF6D0), t);
         });
  // Specular glint on the upper left of the rim.
  c.Paint([](Vec2 p) {
    // Radius 53.5 is midway between the face at 49 and the rim's edge at 58.
    float d = SdArc(p, {0, 1}, 53.5f, Radians(110), Radians(160), 2.0f);
    return White(0.7f * Coverage(d, 2.5f));
  });
  return c;
}

}  // namespace

void MakeUiArt(SpriteSink& sink) {
  // The border equals the 24 px corner radius, so stretching leaves the corners intact and scales
  // the 16 px between them. Change both together.
  sink.Save("UI/Rounded", DrawRounded(), {.border = std::array<int, 4>{24, 24, 24, 24}});
  sink.Save("UI/Circle", DrawCircle());
  const std::vector<std::pair<std::string, Shape>> icons = {
      {"IconPause", IconPause},       {"IconPlay", IconPlay},       {"IconSound", IconSound},
      {"IconMute", IconMute},         {"IconHome", IconHome},       {"IconRestart", IconRestart},
      {"IconSkins", IconSkins},       {"IconRevive", IconRevive},   {"IconMap", IconMap},
      {"IconBack", IconBack},         {"IconLock", IconLock},       {"IconStar", IconStar},
      {"IconSettings", IconSettings}, {"IconVibrate", IconVibrate}, {"IconMusic", IconMusic},
  };
  for (const auto& [name, shape] : icons) sink.Save("UI/" + name, DrawIcon(shape));
  sink.Save("UI/Token", DrawToken());
}

}  // namespace orv::art
