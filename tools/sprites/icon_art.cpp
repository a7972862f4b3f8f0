// The installed web game's icons: the centre circle holding three pie slices on the night sky,
// drawn edge to edge so a launcher may cut any shape from it (no transparent margin).
#include <string>

#include "art.h"
#include "shapes.h"

namespace orv::art {

namespace {

Canvas DrawIcon(int size) {
  const float s = static_cast<float>(size);
  Canvas c(size, size);
  // The sky: deep blue, lighter towards the middle.
  c.Paint([&](Vec2 p) {
    const float t = Smoothstep(0.0f, 0.75f * s, Length(p));
    return Mix(Hex(0x1C2A66), Hex(0x0B1026), t);
  });
  const float edge = s / 192.0f;  // one pixel of the small icon
  const float radius = 0.30f * s;
  // The centre circle's disc and ring.
  c.FillColor([&](Vec2 p) { return SdDisc(p, {}, radius); }, Hex(0x34407E, 0.7f), edge);
  c.FillColor([&](Vec2 p) { return SdRing(p, {}, radius, 2.5f * edge); }, White(0.9f), edge);
  // Three slices of a six-slice circle, in the first planet's accent and a lighter tint.
  const Color colours[3] = {Hex(0x73C0FF), Hex(0xA8D8FF), Hex(0x4F9BE0)};
  for (int i = 0; i < 3; ++i) {
    const float a0 = Radians(90.0f + 60.0f * static_cast<float>(i));
    const float a1 = a0 + Radians(60.0f);
    c.FillColor(
        [&](Vec2 p) { return SdWedge(p, radius - 6.0f * edge, a0, a1, 2.0f * edge, 3.0f * edge); },
        colours[i], edge);
  }
  return c;
}

}  // namespace

void MakeAppIcons(const std::filesystem::path& dir) {
  SpriteSink sink(dir);
  for (int size : {192, 512}) sink.SaveOpaque("icon-" + std::to_string(size), DrawIcon(size));
}

}  // namespace orv::art
