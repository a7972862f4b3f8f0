// White particle and effect sprites, tinted at run time.
#include <cmath>

#include "art.h"
#include "shapes.h"

namespace orv::art {

namespace {

Canvas DrawSpark() {
  Canvas c(20, 20);
  c.Paint([](Vec2 p) {
    float r = Length(p);
    float core = 1.0f - Smoothstep(2.0f, 4.5f, r);
    float soft = std::exp(-r * r / (2.0f * 3.2f * 3.2f)) * (1.0f - Smoothstep(8.0f, 10.0f, r));
    return White(Clamp01(std::max(core, soft)));
  });
  return c;
}

Canvas DrawSparkle() {
  Canvas c(64, 64);
  c.Paint([](Vec2 p) {
    // Four-point star: a concave astroid-like outline, plus a round glow.
    constexpr float Reach = 30.0f;
    float f = std::sqrt(std::fabs(p.x) / Reach) + std::sqrt(std::fabs(p.y) / Reach);
    float star = 1.0f - Smoothstep(0.55f, 1.0f, f);
    float r = Length(p);
    float glow =
        0.55f * std::exp(-r * r / (2.0f * 8.0f * 8.0f)) * (1.0f - Smoothstep(24.0f, 31.0f, r));
    float core = 1.0f - Smoothstep(2.5f, 6.0f, r);
    return White(Clamp01(std::max({star, glow, core})));
  });
  return c;
}

Canvas DrawGlow() {
  Canvas c(128, 128);
  c.Paint([](Vec2 p) {
    float t = Clamp01(Length(p) / 63.0f);
    float fall = std::pow(1.0f - t, 2.2f);
    return White(fall * (0.6f + 0.4f * std::exp(-t * t * 12.0f)));
  });
  return c;
}

Canvas DrawRing() {
  Canvas c(256, 256);
  c.Paint([](Vec2 p) {
    float d = Length(p) - 118.0f;
    float core = 1.0f - Smoothstep(1.2f, 2.6f, std::fabs(d));
    float glow = 0.35f * std::exp(-d * d / (2.0f * 3.5f * 3.5f));
    float a = std::max(core, glow);
    return White(a > 0.003f ? a : 0.0f);
  });
  return c;
}

Canvas DrawStreak() {
  Canvas c(256, 16);
  c.Paint([](Vec2 p) {
    float u = Clamp01(p.x / 128.0f * 0.5f + 0.5f);
    float along = std::pow(std::sin(Pi * u), 1.6f);
    float core = std::exp(-p.y * p.y / (2.0f * 1.6f * 1.6f));
    float halo = 0.35f * std::exp(-p.y * p.y / (2.0f * 4.0f * 4.0f));
    float fadeY = 1.0f - Smoothstep(6.0f, 8.0f, std::fabs(p.y));
    return White(Clamp01((core + halo) * along * fadeY));
  });
  return c;
}

}  // namespace

void MakeFxArt(SpriteSink& sink) {
  sink.Save("FX/Spark", DrawSpark());
  sink.Save("FX/Sparkle", DrawSparkle());
  sink.Save("FX/Glow", DrawGlow());
  // The effect host scales these (a burst's ring grows to 3.2 × power, a warp streak stretches
  // with its distance), so their size at scale 1 sets the size of the effects on screen.
  sink.Save("FX/Ring", DrawRing(), {.pixelsPerUnit = 200});
  sink.Save("FX/Streak", DrawStreak(), {.pixelsPerUnit = 400});
}

}  // namespace orv::art
