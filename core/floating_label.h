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

// A bold, outlined label that takes no taps, centred at `at` (a canvas point), drawn above the
// canvas's other children.
Text* CreateFloatingLabel(Canvas& canvas, std::string_view name, std::string_view text, int size,
                          Color color, glm::vec2 at);

}  // namespace orv
