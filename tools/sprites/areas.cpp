/*
 * Keeps the colours and numbers that give each area its slice, backdrop and planet as a fixed
 * table in code. BuildAreas fills a vector entry by entry, and Areas holds that vector for the
 * rest of the run and hands out a read-only reference to it. WriteSliceSheet walks the table in
 * this order after the skin looks, so moving an entry also moves its circle on the sheet.
 */
#include "areas.h"

namespace orv::art {

namespace {

// Values are matched by position: id, slice, space, planet, as AreaArt declares them. Swapping two
// fields of the same type in one of the nested structs would still compile, but would put colours
// in the wrong roles.
std::vector<AreaArt> BuildAreas() {
  std::vector<AreaArt> areas;

  // Hex(0, 0) is fully clear black, while the plain Hex(0) in other entries is opaque black,
  // because alpha defaults to 1.
  areas.push_back({
      "classic",
      {SliceStyle::Plain, Hex(0x2F62E8), Hex(0x73C0FF), Hex(0xDDF1FF)},
      {Hex(0x182060), Hex(0x060920), Hex(0x111A4C), Hex(0x3B4CD0), Hex(0x6A3CC8), Hex(0x2AA6E8),
       0.6f, 260, 10, false, PlanetLimb{{0.06f, 2.08f}, 0.64f}, 101},
      {PlanetSurface::Bands, Hex(0x1A2F7A), Hex(0x3F6FD8), Hex(0xA9CCFF), Hex(0, 0),
       Hex(0x7FB4FF, 0.8f), true, Hex(0xBFD6FF), -0.32f, 11},
  });
  areas.push_back({
      "selene",
      {SliceStyle::Plain, Hex(0x7D6FC8), Hex(0xD3CCF2), Hex(0xFFFFFF)},
      {Hex(0x2C2A4E), Hex(0x0B0A19), Hex(0x1F1D3A), Hex(0x8C84C8), Hex(0xB4B4D8), Hex(0x6C5CA8),
       0.45f, 240, 8, false, PlanetLimb{{1.02f, 0.02f}, 0.5f}, 202},
      {PlanetSurface::Craters, Hex(0x5E5A7E), Hex(0xA9A5C2), Hex(0xE8E4F6), Hex(0, 0),
       Hex(0xD8D0FF, 0.35f), false, Hex(0), 0.0f, 21},
  });
  areas.push_back({
      "ember",
      {SliceStyle::Plain, Hex(0xC92A1A), Hex(0xFF8A2E), Hex(0xFFE0A0)},
      {Hex(0x3E100A), Hex(0x100304), Hex(0x300B07), Hex(0xD2401E), Hex(0xFF8A2A), Hex(0x8A1A3A),
       0.5f, 200, 7, false, PlanetLimb{{0.92f, 2.02f}, 0.66f}, 303},
      {PlanetSurface::Lava, Hex(0x1A0808), Hex(0x43180F), Hex(0x6E2814), Hex(0xFFA23A, 1.0f),
       Hex(0xFF6A2A, 0.7f), false, Hex(0), 0.15f, 31},
  });
  // std::nullopt leaves out the PlanetLimb but must keep its place, so that the number after it
  // still lands in its own field.
  areas.push_back({
      "aqua",
      {SliceStyle::Plain, Hex(0x0B8E94), Hex(0x4FEADB), Hex(0xDDFFF9)},
      {Hex(0x072E3A), Hex(0x020D14), Hex(0x05323C), Hex(0x14A0A8), Hex(0x1E6AC8), Hex(0x40E0C0),
       0.5f, 220, 8, false, std::nullopt, 404},
      {PlanetSurface::Ocean, Hex(0x06456E), Hex(0x1191A8), Hex(0x7FF0E6), Hex(0, 0),
       Hex(0x8FF6FF, 0.6f), false, Hex(0), 0.2f, 41},
  });
  areas.push_back({
      "verdant",
      {SliceStyle::Plain, Hex(0x2E9A2E), Hex(0xA2E85A), Hex(0xF0FFD2)},
      {Hex(0x0B2C1B), Hex(0x030F09), Hex(0x0C2C17), Hex(0x2A9A4A), Hex(0x7AC040), Hex(0x1A7A7A),
       0.5f, 220, 8, false, PlanetLimb{{-0.08f, 0.05f}, 0.42f}, 505},
      {PlanetSurface::Continents, Hex(0x0E4A5A), Hex(0x3C9A3A), Hex(0xB8E07A), Hex(0, 0),
       Hex(0xB0FFC0, 0.55f), false, Hex(0), -0.1f, 51},
  });
  areas.push_back({
      "aurora",
      {SliceStyle::Plain, Hex(0xB82FC4), Hex(0xFF7AE0), Hex(0xA8FFF4)},
      {Hex(0x160B32), Hex(0x050312), Hex(0x0D0D28), Hex(0x8A2AB0), Hex(0x1AA0B0), Hex(0xD040A0),
       0.35f, 230, 9, true, std::nullopt, 606},
      {PlanetSurface::Bands, Hex(0x4A1A6A), Hex(0xC04AB8), Hex(0x7FF0F0), Hex(0, 0),
       Hex(0xA0FFF0, 0.6f), true, Hex(0xFFB0F0), 0.35f, 61},
  });
  areas.push_back({
      "void",
      {SliceStyle::Plain, Hex(0x5A22C8), Hex(0xAE7BFF), Hex(0xF2E6FF)},
      {Hex(0x0B0716), Hex(0x030207), Hex(0x09060F), Hex(0x3A1A6A), Hex(0x1A0E40), Hex(0x6A2AA0),
       0.25f, 380, 26, false, std::nullopt, 707},
      {PlanetSurface::Bands, Hex(0x0C0618), Hex(0x24123F), Hex(0x4A2A7A), Hex(0, 0),
       Hex(0xB08CFF, 0.9f), true, Hex(0xC8A8FF), -0.2f, 71},
  });
  return areas;
}

}  // namespace

const std::vector<AreaArt>& Areas() {
  // Built on the first call and reused afterwards, so references to the entries stay valid between
  // calls.
  static const std::vector<AreaArt> areas = BuildAreas();
  return areas;
}

}  // namespace orv::art
