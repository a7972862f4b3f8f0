// Planets and space backdrops, described per area and rendered procedurally.
#pragma once

#include <cstdint>
#include <optional>

#include "canvas.h"
#include "color.h"

namespace orv::art {

enum class PlanetSurface { Bands, Craters, Lava, Ocean, Continents };

struct PlanetLook {
  PlanetSurface surface = PlanetSurface::Bands;
  Color dark;  // shadowed or deep tone (ocean for watery worlds)
  Color mid;
  Color light;
  Color glow;        // self-lit parts (lava), alpha = strength
  Color atmosphere;  // rim light, alpha = strength
  bool ring = false;
  Color ringColor;
  float tilt = 0.0f;  // radians, of bands and ring
  uint32_t seed = 1;
};

// Part of a big planet showing at the edge of a backdrop. Centre and radius are in backdrop
// widths (y down from the top edge).
struct PlanetLimb {
  Vec2 centre;
  float radius = 0.5f;
};

struct SpaceLook {
  Color top;
  Color middle;  // kept darkest so the board reads well
  Color bottom;
  Color nebulaA;
  Color nebulaB;
  Color nebulaC;
  float nebula = 0.5f;
  int stars = 220;
  int brightStars = 8;
  bool aurora = false;
  std::optional<PlanetLimb> limb;
  uint32_t seed = 1;
};

constexpr int BackgroundWidth = 720;
constexpr int BackgroundHeight = 1280;
constexpr int PlanetCanvas = 256;

}  // namespace orv::art
