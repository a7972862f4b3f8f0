// Sfx: named sound effects (the full pool of voices arrives with the audio module).
#pragma once

#include <string_view>

namespace orv {

class Sfx {
 public:
  static void Play(std::string_view name, float volume = 1.0f, float pitch = 1.0f);
};

}  // namespace orv
