#include "sound/sfx.h"

namespace orv {

void Sfx::Play(std::string_view, float, float) {}

}  // namespace orv
