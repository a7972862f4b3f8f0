// The art direction of each area: its slice colours, planet and backdrop.
#pragma once

#include <string>
#include <vector>

#include "slice_art.h"
#include "space_art.h"

namespace orv::art {

struct AreaArt {
  std::string id;
  SliceLook slice;
  SpaceLook space;
  PlanetLook planet;
};

const std::vector<AreaArt>& Areas();

}  // namespace orv::art
