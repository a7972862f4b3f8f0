// Piece slices: one 60-degree wedge (the top one, 60..120 degrees) on a circle-sized square, so
// six copies rotated by 60 degrees about the centre make a full circle with thin even seams.
#pragma once

#include <string>
#include <vector>

#include "canvas.h"
#include "color.h"

namespace orv::art {

constexpr int SliceCanvas = 260;
constexpr float SliceRadius = 0.60f * 200.0f;
// Half of the seam between neighbouring slices.
constexpr float SliceHalfGap = 1.25f;
constexpr float SliceCorner = 3.0f;

enum class SliceStyle { Plain, Jelly, Gem, Metal, Frost, Candy };

struct SliceLook {
  SliceStyle style = SliceStyle::Plain;
  Color inner;  // fill near the apex
  Color outer;  // fill towards the arc
  Color rim;    // light along the outer arc
};

SliceLook DefaultSliceLook();
// Skin0..Skin5 in order; Skin0 is the default look.
std::vector<SliceLook> SkinLooks();
Canvas DrawSlice(const SliceLook& look);

}  // namespace orv::art
