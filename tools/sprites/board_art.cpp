#include "board_art.h"

#include "art.h"
#include "shapes.h"

namespace orv::art {

namespace {

// Translucent disc, a touch lighter in the middle and deepening towards the edge.
Canvas DrawDisc(Color centre, Color edge) {
  Canvas c(CircleCanvas, CircleCanvas);
  c.Fill([](Vec2 p) { return SdDisc(p, {}, CircleRadius); },
         [&](Vec2 p, float) {
           float t = Smoothstep(0.0f, 1.0f, Length(p) / CircleRadius);
           return Mix(centre, edge, t * t);
         });
  return c;
}

}  // namespace

Canvas DrawCircleBase() { return DrawDisc(Hex(0x1C2657, 0.50f), Hex(0x0B1030, 0.60f)); }

Canvas DrawCenterBase() { return DrawDisc(Hex(0x34407E, 0.56f), Hex(0x19224F, 0.64f)); }

Canvas DrawCircleStroke() {
  Canvas c(CircleCanvas, CircleCanvas);
  // A 3 px ring whose outer edge sits on the circle edge, with a 1.5 px soft ramp.
  c.FillColor([](Vec2 p) { return SdRing(p, {}, CircleRadius - 1.5f, 1.5f); }, White(), 1.5f);
  return c;
}

Canvas DrawMiddleDisc() {
  constexpr float Radius = 0.16f * BoardPixelsPerUnit;
  Canvas c(68, 68);
  c.FillColor([](Vec2 p) { return SdDisc(p, {}, Radius); }, White(0.35f), 1.5f);
  return c;
}

Canvas DrawPulse() {
  // Gaussian ring peaking on the circle edge; room for the outer half of its glow.
  Canvas c(296, 296);
  c.Paint([](Vec2 p) {
    float d = (Length(p) - CircleRadius) / 5.0f;
    float a = std::exp(-d * d);
    return White(a > 0.004f ? a : 0.0f);
  });
  return c;
}

void MakeBoardArt(SpriteSink& sink) {
  SpriteMeta meta{.pixelsPerUnit = BoardPixelsPerUnit};
  sink.Save("Board/CircleBase", DrawCircleBase(), meta);
  sink.Save("Board/CenterBase", DrawCenterBase(), meta);
  sink.Save("Board/CircleStroke", DrawCircleStroke(), meta);
  sink.Save("Board/MiddleDisc", DrawMiddleDisc(), meta);
  sink.Save("Board/Pulse", DrawPulse(), meta);
}

}  // namespace orv::art
