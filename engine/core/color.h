// Color: RGBA with channels 0..1 (straight alpha).
#pragma once

#include <glm/vec4.hpp>

namespace orv {

using Color = glm::vec4;

inline constexpr Color White{1, 1, 1, 1};
inline constexpr Color Black{0, 0, 0, 1};
inline constexpr Color Clear{0, 0, 0, 0};

}  // namespace orv
