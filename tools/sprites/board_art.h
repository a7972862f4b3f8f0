// Board geometry in sprite pixels and the board sprites themselves.
#pragma once

#include "canvas.h"

namespace orv::art {

constexpr int BoardPixelsPerUnit = 200;
// Board circles have radius 0.65 units.
constexpr float CircleRadius = 0.65f * BoardPixelsPerUnit;
// Circle sprites keep two pixels of margin around the disc for its soft edge.
constexpr int CircleCanvas = 264;

Canvas DrawCircleBase();
Canvas DrawCenterBase();
Canvas DrawCircleStroke();
Canvas DrawMiddleDisc();
Canvas DrawPulse();

}  // namespace orv::art
