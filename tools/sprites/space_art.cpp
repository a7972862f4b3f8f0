/*
 * Paints planets at icon and warp sizes and a space backdrop for each area, and hands them to the
 * sprite sink. A planet is shaded pixel by pixel: a point on the disc becomes a sphere normal, the
 * normal is turned into the planet's own space to look up a noise-based surface, and light is
 * applied in view space. Backdrop runs its layers over one unclamped float buffer, where the sky
 * must come first because it overwrites, while later layers add or blend. Randomness comes from
 * seeds in the area data, so drawings at different sizes agree.
 */
#include "space_art.h"

#include <cmath>
#include <vector>

#include "areas.h"
#include "art.h"
#include "noise.h"
#include "shapes.h"

namespace orv::art {

namespace {

// Points from the surface towards the light: up, left and towards the viewer. Halo reuses its x
// and y, so the glow and the lit side stay matched.
const Vec3 LightDir = Normalize({-0.55f, 0.5f, 0.67f});

Vec3 RotateZ(Vec3 v, float a) {
  float c = std::cos(a);
  float s = std::sin(a);
  return {c * v.x - s * v.y, s * v.x + c * v.y, v.z};
}

Vec3 RotateY(Vec3 v, float a) {
  float c = std::cos(a);
  float s = std::sin(a);
  return {c * v.x + s * v.z, v.y, -s * v.x + c * v.z};
}

// The alpha of emission is its strength when ShadeSphere adds it, so the default adds no light.
struct Surface {
  Color albedo;
  Color emission{0, 0, 0, 0};
};

// Returns how far s lies in a crater floor, 0 to 1, and writes the rim strength to rim. The
// generator restarts from the seed on each call, so every pixel sees the same 22 craters.
float Craters(Vec3 s, uint32_t seed, float& rim) {
  Rng rng(seed * 7919u + 3u);
  float floor = 0.0f;
  rim = 0.0f;
  for (int i = 0; i < 22; ++i) {
    // Braces evaluate the three draws left to right. Reordering draws here would move the craters.
    Vec3 c = Normalize({rng.Range(-1, 1), rng.Range(-1, 1), rng.Range(-1, 1)});
    float size = rng.Range(0.05f, 0.24f);
    // Angular distance in units of the crater's radius, so 1 is the rim. The clamp keeps rounding
    // from pushing the dot product past 1, where acos gives NaN.
    float angle = std::acos(Clamp(Dot(s, c), -1.0f, 1.0f)) / size;
    // Taking the maximum instead of a sum keeps overlapping craters from growing darker than a
    // single one.
    floor = std::max(floor, 1.0f - Smoothstep(0.75f, 1.0f, angle));
    rim = std::max(rim, std::exp(-std::pow((angle - 1.0f) / 0.16f, 2.0f)));
  }
  return floor;
}

// Looks up the surface at s, a unit vector in the planet's own space. Sampling 3D noise on the
// sphere avoids the seam and pinched poles of a flat map.
Surface SurfaceAt(const PlanetLook& look, Vec3 s) {
  uint32_t seed = look.seed;
  switch (look.surface) {
    case PlanetSurface::Bands: {
      float wobble = Fbm(s * 2.5f, 4, seed) - 0.5f;
      float t = s.y * 3.1f + 0.45f * wobble;
      // The weights 0.5, 0.35 and 0.15 keep the sum within 0 to 1.
      float bands = 0.5f + 0.35f * std::sin(t * 2.0f * Pi) + 0.15f * std::sin(t * 5.3f * Pi + 1.0f);
      return {Mix3(look.dark, look.mid, look.light, bands)};
    }
    case PlanetSurface::Craters: {
      float mottle = Fbm(s * 4.0f, 5, seed);
      Color c = Mix(look.mid, look.light, mottle);
      float maria = Smoothstep(0.5f, 0.62f, Fbm(s * 1.6f, 4, seed + 9));
      c = Mix(c, look.dark, 0.55f * maria);
      float rim = 0.0f;
      float floor = Craters(s, seed, rim);
      c = Shade(c, 1.0f - 0.18f * floor + 0.14f * rim);
      return {c};
    }
    case PlanetSurface::Lava: {
      float crust = Fbm(s * 3.0f, 5, seed);
      Color c = Mix3(look.dark, look.mid, look.light, crust);
      // Folding the noise about 0.5 turns that contour into a ridge of height 1. Cracks begin
      // above 0.89, where the noise is within 0.055 of 0.5, which leaves thin lines.
      float ridge = 1.0f - std::fabs(2.0f * Fbm(s * 2.2f + Vec3{4, 1, 2}, 5, seed + 3) - 1.0f);
      float crack = Smoothstep(0.89f, 0.975f, ridge);
      return {c, WithAlpha(look.glow, look.glow.a * crack)};
    }
    case PlanetSurface::Ocean:
    case PlanetSurface::Continents: {
      bool land = look.surface == PlanetSurface::Continents;
      float depth = Fbm(s * 2.2f, 5, seed);
      Color c = Mix(look.dark, look.mid, Smoothstep(0.3f, 0.7f, depth));
      if (land) {
        float shore = Smoothstep(0.5f, 0.53f, depth);
        Color ground =
            Mix(look.mid, look.light, Smoothstep(0.55f, 0.8f, Fbm(s * 6.0f, 4, seed + 5)));
        c = Mix(Mix(look.dark, Shade(look.dark, 1.4f), depth), ground, shore);
      } else {
        c = Mix(c, look.light, 0.35f * Smoothstep(0.6f, 0.8f, depth));
      }
      // The higher frequency along y squeezes the clouds into streaks that run around the planet's
      // axis.
      Vec3 stretched{s.x * 3.0f, s.y * 7.0f, s.z * 3.0f};
      float cloud = Smoothstep(0.52f, 0.72f, Fbm(stretched + Vec3{9, 2, 5}, 5, seed + 7));
      return {Mix(c, White(), 0.85f * cloud)};
    }
  }
  return {look.mid};
}

// Lit colour of the sphere at view-space normal n (z towards the viewer).
Color ShadeSphere(const PlanetLook& look, Vec3 n) {
  // Undoes the tilt, then spins by an amount that depends on the seed. Only the surface lookup
  // uses s; lighting keeps n, so the light does not turn with the planet.
  Vec3 s = RotateY(RotateZ(n, -look.tilt), 0.7f + look.seed * 0.37f);
  Surface surf = SurfaceAt(look, s);
  // Lets light wrap past the terminator: a dot product of -0.15 gives 0, 0 gives about 0.13 and 1
  // gives 1.
  float diffuse = Clamp01((Dot(n, LightDir) + 0.15f) / 1.15f);
  Color c = Shade(surf.albedo, 0.07f + 0.98f * diffuse);
  c = AddRgb(c, surf.emission, surf.emission.a);
  // Zero at the disc's centre, where n.z is 1, rising to 1 at the limb.
  float fresnel = std::pow(1.0f - Clamp01(n.z), 2.5f);
  float lit = 0.25f + 0.75f * diffuse;
  c = AddRgb(c, look.atmosphere, look.atmosphere.a * fresnel * lit);
  return {Clamp01(c.r), Clamp01(c.g), Clamp01(c.b), 1.0f};
}

// Sphere normal at p for a planet of radius r centred at the origin.
Vec3 SphereNormal(Vec2 p, float r) {
  Vec2 q = p / r;
  // Pixels on the antialiased edge can lie beyond r, making this negative; the clamp below treats
  // them as limb points with z = 0.
  float zz = 1.0f - Dot(q, q);
  return {q.x, q.y, std::sqrt(std::max(zz, 0.0f))};
}

// Brightness of the atmosphere just outside the limb; light-facing side glows more.
float Halo(Vec2 p, float r, float falloff) {
  float out = Length(p) - r;
  // Deeper than one pixel inside the limb there is no glow; the small overlap avoids a gap under
  // the disc's soft edge.
  if (out < -1.0f) return 0.0f;
  Vec2 dir = p / std::max(Length(p), 1e-3f);
  float side = 0.45f + 0.55f * Clamp01(dir.x * LightDir.x + dir.y * LightDir.y + 0.3f);
  return std::exp(-std::max(out, 0.0f) / falloff) * side;
}

// ---- Planet icons -------------------------------------------------------------------------

struct RingGeometry {
  float inner;
  float outer;
  float flatten;  // minor/major axis
};

float RingDistance(Vec2 q, const RingGeometry& g) {
  float outer = SdEllipse(q, {}, {g.outer, g.outer * g.flatten});
  float inner = SdEllipse(q, {}, {g.inner, g.inner * g.flatten});
  return Subtract(outer, inner);
}

Color RingColor(const PlanetLook& look, Vec2 q, const RingGeometry& g) {
  // Undoes the flattening, so rr is the distance along the major axis and t runs from 0 at the
  // inner edge to 1 at the outer.
  float rr = Length(Vec2{q.x, q.y / g.flatten});
  float t = (rr - g.inner) / (g.outer - g.inner);
  float density = 0.55f + 0.3f * std::sin(t * 19.0f) + 0.15f * std::sin(t * 47.0f + 1.0f);
  density *= Smoothstep(0.0f, 0.12f, t) * (1.0f - 0.4f * Smoothstep(0.75f, 1.0f, t));
  // The sunward side of the ring is brighter.
  float side = 0.75f + 0.25f * Clamp01(-q.x / g.outer);
  Color c = Shade(look.ringColor, side);
  return WithAlpha(c, Clamp01(density) * 0.9f);
}

// `scale` multiplies the canvas and every length in pixels (radius, halo).
Canvas DrawPlanet(const PlanetLook& look, int scale = 1) {
  const float k = static_cast<float>(scale);
  Canvas c(PlanetCanvas * scale, PlanetCanvas * scale);
  // A ringed planet is smaller to leave room for its ring, which reaches 74 * 1.66 = 122.8 pixels
  // from the centre at scale 1.
  float radius = (look.ring ? 74.0f : 102.0f) * k;
  RingGeometry ring{radius * 1.28f, radius * 1.66f, 0.3f};
  auto ringLocal = [&](Vec2 p) { return Rotate(p, -look.tilt); };

  auto drawRing = [&](bool front) {
    c.Fill(
        [&](Vec2 p) {
          Vec2 q = ringLocal(p);
          float d = RingDistance(q, ring);
          // Front half is the lower one in ring space; split along the major axis.
          return Intersect(d, front ? q.y : -q.y);
        },
        [&](Vec2 p, float) { return RingColor(look, ringLocal(p), ring); });
  };

  // The order makes the ring pass around the planet: back half, halo, disc, then front half over
  // the disc.
  if (look.ring) drawRing(false);
  c.Paint([&](Vec2 p) {
    float h = Halo(p, radius, 5.0f * k);
    return WithAlpha(look.atmosphere, look.atmosphere.a * 0.8f * h);
  });
  c.Fill([&](Vec2 p) { return SdDisc(p, {}, radius); },
         [&](Vec2 p, float) { return ShadeSphere(look, SphereNormal(p, radius - 0.5f)); });
  if (look.ring) drawRing(true);
  return c;
}

// ---- Backdrops ----------------------------------------------------------------------------

struct Star {
  Vec2 pos;
  // Position and sigma are in pixels of the base-size backdrop; PaintStars scales them.
  float sigma;
  float brightness;
  Color tint;
  bool bright;
};

// Works without the drawing scale, so both backdrop sizes get the same stars. The number and order
// of draws fix the sky: an extra draw would shift every star after it.
std::vector<Star> MakeStars(const SpaceLook& look) {
  Rng rng(look.seed * 1000003ull + 17ull);
  std::vector<Star> stars;
  int total = look.stars + look.brightStars;
  for (int i = 0; i < total; ++i) {
    bool bright = i >= look.stars;
    Star s;
    s.pos = {rng.Range(0, BackgroundWidth), rng.Range(0, BackgroundHeight)};
    float u = rng.Uniform();
    s.sigma = bright ? rng.Range(0.9f, 1.4f) : 0.42f + 0.55f * u * u;
    // The power favours faint stars: a draw of 0.5 gives about 0.38, not 0.63.
    s.brightness = bright ? rng.Range(0.85f, 1.0f) : 0.25f + 0.75f * std::pow(rng.Uniform(), 2.5f);
    float hue = rng.Uniform();
    s.tint = hue < 0.3f ? Hex(0xFFE6C8) : (hue < 0.65f ? Hex(0xD6E4FF) : Hex(0xFFFFFF));
    s.bright = bright;
    stars.push_back(s);
  }
  return stars;
}

// Weight that is 1 across the middle third of the screen and 0 near the ends.
float MiddleBand(float v) {
  return Smoothstep(0.2f, 0.38f, v) * (1.0f - Smoothstep(0.62f, 0.8f, v));
}

// Light sums may exceed 1 here; Render clamps them when it copies to the canvas.
struct Rgb {
  float r = 0, g = 0, b = 0;
};

// Keeps references to the area and its look, so the area must outlive this object.
class Backdrop {
 public:
  // `scale` multiplies the picture's size; every length in pixels is scaled with it, so a larger
  // drawing shows the same sky with finer detail.
  Backdrop(const AreaArt& area, int scale)
      : area_(area),
        look_(area.space),
        scale_(static_cast<float>(scale)),
        w_(BackgroundWidth * scale),
        h_(BackgroundHeight * scale),
        px_(static_cast<size_t>(w_) * h_) {}

  Canvas Render() {
    PaintSky();
    if (look_.aurora) PaintAurora();
    PaintStars();
    if (look_.limb) PaintLimb(*look_.limb);
    Canvas c(w_, h_);
    for (int y = 0; y < h_; ++y) {
      for (int x = 0; x < w_; ++x) {
        const Rgb& v = At(x, y);
        c.Put(x, y, {Clamp01(v.r), Clamp01(v.g), Clamp01(v.b), 1.0f});
      }
    }
    return c;
  }

 private:
  Rgb& At(int x, int y) { return px_[static_cast<size_t>(y) * w_ + x]; }

  void AddLight(int x, int y, Color c, float k) {
    Rgb& p = At(x, y);
    p.r += c.r * k;
    p.g += c.g * k;
    p.b += c.b * k;
  }

  void PaintSky() {
    uint32_t seed = look_.seed;
    for (int y = 0; y < h_; ++y) {
      float v = (y + 0.5f) / h_;
      Color base = Mix3(look_.top, look_.middle, look_.bottom, v);
      // Cuts the nebula to 35 percent in the middle of the screen, and leaves it at full strength
      // near the ends.
      float quiet = 1.0f - 0.65f * MiddleBand(v);
      for (int x = 0; x < w_; ++x) {
        // Both axes are divided by the width, so the noise is not stretched on a tall picture and
        // does not depend on scale. The seed picks the depth at which the noise is sliced.
        Vec3 q{(x + 0.5f) / w_ * 2.0f, (y + 0.5f) / w_ * 2.0f, seed * 0.37f};
        // Displaces the lookup by up to 1.1 in x and y, which bends the clouds into wisps.
        Vec3 warp{Fbm(q * 0.7f + Vec3{5.2f, 1.3f, 0}, 4, seed + 1) - 0.5f,
                  Fbm(q * 0.7f + Vec3{1.7f, 9.2f, 0}, 4, seed + 2) - 0.5f, 0.0f};
        Vec3 w = q + warp * 2.2f;
        float a = Smoothstep(0.42f, 0.78f, Fbm(w, 5, seed + 3));
        float b = Smoothstep(0.46f, 0.84f, Fbm(w * 1.8f + Vec3{3, 3, 0}, 5, seed + 4));
        float lanes = Smoothstep(0.5f, 0.72f, Fbm(q * 3.5f, 4, seed + 5));
        // The products shape the three colours: the second needs both clouds to overlap, and the
        // cube confines the third to the dense cores of b.
        float glowA = a * a;
        float glowB = b * a;
        float glowC = b * b * b;
        float dim = (1.0f - 0.5f * lanes * a) * look_.nebula * quiet;
        Rgb& p = At(x, y);
        p.r = base.r + (look_.nebulaA.r * glowA * 0.9f + look_.nebulaB.r * glowB * 0.7f +
                        look_.nebulaC.r * glowC * 0.6f) *
                           dim;
        p.g = base.g + (look_.nebulaA.g * glowA * 0.9f + look_.nebulaB.g * glowB * 0.7f +
                        look_.nebulaC.g * glowC * 0.6f) *
                           dim;
        p.b = base.b + (look_.nebulaA.b * glowA * 0.9f + look_.nebulaB.b * glowB * 0.7f +
                        look_.nebulaC.b * glowC * 0.6f) *
                           dim;
      }
    }
  }

  // Curtains of light with a crisp lower edge and rays fading upwards, in the top and bottom
  // thirds; each curtain drifts in and out along its length.
  void PaintAurora() {
    // Edge is a fraction of the height measured from the top, and slope is the change in edge
    // across the full width.
    struct Curtain {
      float edge;
      float slope;
      float phase;
      float strength;
      bool magentaEdge;
    };
    const Curtain curtains[] = {{0.22f, -0.08f, 0.3f, 0.8f, false},
                                {0.31f, 0.05f, 2.1f, 0.55f, true},
                                {0.92f, 0.04f, 4.0f, 0.4f, false}};
    Color cyan = Hex(0x3FFFD8);
    Color magenta = Hex(0xE040C8);
    uint32_t seed = look_.seed;
    for (int i = 0; i < 3; ++i) {
      const Curtain& k = curtains[i];
      for (int x = 0; x < w_; ++x) {
        float u = (x + 0.5f) / w_;
        float edge = k.edge + k.slope * (u - 0.5f) +
                     0.02f * std::sin(u * 2.0f * Pi * 0.9f + k.phase) +
                     0.07f * (Fbm({u * 1.8f, k.phase, 0.0f}, 4, seed + 40) - 0.5f);
        // The constant part keeps the height above zero, as it divides d below.
        float height = 0.035f + 0.08f * Fbm({u * 2.2f, k.phase + 3.0f, 0.0f}, 3, seed + 41);
        float presence =
            Smoothstep(0.32f, 0.62f, Fbm({u * 1.6f, k.phase + 7.0f, 0.0f}, 3, seed + 42));
        if (presence <= 0.0f) continue;
        for (int y = 0; y < h_; ++y) {
          float v = (y + 0.5f) / h_;
          float d = v - edge;
          // Rows count downwards, so negative d is above the edge: light fades slowly over height
          // there and sharply over 0.02 below.
          float glow = std::exp(-std::pow(d / (d < 0.0f ? height : 0.02f), 2.0f));
          if (glow < 0.002f) continue;
          // Noise that changes fast across and slowly down gives nearly vertical rays.
          float ray = Fbm({u * 42.0f, v * 0.9f, float(i)}, 3, seed + 50);
          float rays = Clamp01(0.15f + 1.4f * ray * ray);
          float up = Smoothstep(0.3f * height, 1.8f * height, -d);
          Color c = k.magentaEdge ? Mix(magenta, Hex(0x8A50FF), up) : Mix(cyan, magenta, up);
          AddLight(x, y, c, glow * rays * presence * k.strength * 0.6f);
        }
      }
    }
  }

  void PaintStars() {
    const float k2 = scale_ * scale_;
    for (Star s : MakeStars(look_)) {
      s.pos = s.pos * scale_;
      s.sigma *= scale_;
      // Bright stars need room for their spikes, which fall to 0.35 * exp(-34 / 9), about 0.008,
      // at this reach. Others stop at four sigma, where exp(-8) is about 0.0003.
      float reach = s.bright ? 34.0f * scale_ : s.sigma * 4.0f;
      // Clipping the box to the picture keeps AddLight's index within the buffer.
      int x0 = std::max(0, static_cast<int>(s.pos.x - reach));
      int x1 = std::min(w_ - 1, static_cast<int>(s.pos.x + reach));
      int y0 = std::max(0, static_cast<int>(s.pos.y - reach));
      int y1 = std::min(h_ - 1, static_cast<int>(s.pos.y + reach));
      float v = s.pos.y / h_;
      float k = s.brightness * (1.0f - 0.3f * MiddleBand(v));
      for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
          Vec2 d = Vec2{x + 0.5f, y + 0.5f} - s.pos;
          float r2 = Dot(d, d);
          float light = std::exp(-r2 / (2.0f * s.sigma * s.sigma));
          if (s.bright) {
            light += 0.16f * std::exp(-r2 / (2.0f * 36.0f * k2));
            // Long along one axis and narrow across it; the two together form a cross.
            float spikeX =
                std::exp(-std::fabs(d.x) / (9.0f * scale_)) * std::exp(-d.y * d.y / (0.6f * k2));
            float spikeY =
                std::exp(-std::fabs(d.y) / (9.0f * scale_)) * std::exp(-d.x * d.x / (0.6f * k2));
            light += 0.35f * (spikeX + spikeY);
          }
          AddLight(x, y, s.tint, light * k);
        }
      }
    }
  }

  void PaintLimb(const PlanetLimb& limb) {
    // Radius and centre are both given in picture widths, the vertical centre included, so the
    // circle stays round.
    float r = limb.radius * w_;
    Vec2 centre = limb.centre * static_cast<float>(w_);
    const PlanetLook& planet = area_.planet;
    for (int y = 0; y < h_; ++y) {
      for (int x = 0; x < w_; ++x) {
        // Planet space: origin at its centre, y up.
        Vec2 p{x + 0.5f - centre.x, centre.y - (y + 0.5f)};
        float dist = Length(p) - r;
        // The halo has faded to exp(-60 / 18), about 0.036 of its strength at the limb, so the
        // rest is skipped.
        if (dist > 60.0f * scale_) continue;
        Rgb& px = At(x, y);
        float halo = Halo(p, r, 18.0f * scale_) * planet.atmosphere.a * 0.55f;
        px.r += planet.atmosphere.r * halo;
        px.g += planet.atmosphere.g * halo;
        px.b += planet.atmosphere.b * halo;
        float cover = Coverage(dist, 1.2f);
        if (cover <= 0.0f) continue;
        // Distant and dimmed so it stays scenery.
        Color c = Shade(ShadeSphere(planet, SphereNormal(p, r)), 0.62f);
        // Blends over the sky, stars and halo already in the pixel, so the planet hides what lies
        // behind it.
        px.r = Lerp(px.r, c.r, cover);
        px.g = Lerp(px.g, c.g, cover);
        px.b = Lerp(px.b, c.b, cover);
      }
    }
  }

  const AreaArt& area_;
  const SpaceLook& look_;
  float scale_;
  int w_;
  int h_;
  // Must stay declared after w_ and h_: members are initialised in declaration order, and its size
  // is computed from them.
  std::vector<Rgb> px_;
};

}  // namespace

void MakeSpaceArt(SpriteSink& sink) {
  // Tall screens (a longer side from 1700 px) get the backdrop drawn at twice the size, so a
  // 1440 x 3200 screen upscales it by 1.25 instead of 2.5; smaller ones load only the base.
  SpriteMeta backdrop;
  // The suffix matches the name under which the doubled backdrop is saved below.
  backdrop.larger.push_back({"@2x", 2, 1700});
  // The warp shows the planet up to about 0.87 of the screen's height: 1024 px serve screens up
  // to 1500 px tall within 1.3 times upscaling, 2048 px those up to 3200. Same world size as the
  // icon (256 px at 100 per unit).
  SpriteMeta warp;
  // Four times the icon's pixels at four times the density: 1024 / 400 and 256 / 100 are both 2.56
  // units.
  warp.pixelsPerUnit = 400;
  warp.larger.push_back({"@2x", 2, 1500});
  for (const AreaArt& area : Areas()) {
    sink.Save("Planets/" + area.id, DrawPlanet(area.planet));
    sink.Save("Planets/Warp/" + area.id, DrawPlanet(area.planet, 4), warp);
    sink.Save("Planets/Warp/" + area.id + "@2x", DrawPlanet(area.planet, 8));
    sink.SaveOpaque("Backgrounds/" + area.id, Backdrop(area, 1).Render(), backdrop);
    sink.SaveOpaque("Backgrounds/" + area.id + "@2x", Backdrop(area, 2).Render());
  }
}

}  // namespace orv::art
