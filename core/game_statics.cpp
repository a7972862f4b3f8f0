/*
 * Puts the shared statics back to white explosions, no warp and no run area.
 */
#include "core/game_statics.h"

#include "areas/journey.h"
#include "core/slice.h"
#include "effects/space_fx.h"

namespace orv {

void ResetGameStatics() {
  Slice::explosionColor = Color{1, 1, 1, 1};
  SpaceFX::Warping = false;
  Journey::runAreaId.clear();
}

}  // namespace orv
