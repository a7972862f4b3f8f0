// Floating labels and world-to-canvas placement for the game's short feedback texts ("+3",
// "SIN ESPACIO", the first-run hint): a label created on the game canvas, anchored at its
// bottom-left corner so a canvas point places it.
#pragma once

#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/color.h"

namespace orv {

class Canvas;
class Text;

// The canvas point (units from the canvas's bottom-left corner) over a world point.
glm::vec2 CanvasPointOf(const Canvas& canvas, glm::vec3 world);

// The free band under the board, in canvas units: from a little under its lowest circle down to
// just above the ad banner when it shows, else the safe area's bottom. `top` may lie below
// `bottom` when the board leaves no room.
struct BandUnderBoard {
  float top = 0, bottom = 0, centreX = 0;
  float height() const { return top - bottom; }
};
BandUnderBoard FreeBandUnderBoard(const Canvas& canvas);

// A bold, outlined label that takes no taps, centred at `at` (a canvas point), drawn above the
// canvas's other children.
Text* CreateFloatingLabel(Canvas& canvas, std::string_view name, std::string_view text, int size,
                          Color color, glm::vec2 at);

}  // namespace orv
