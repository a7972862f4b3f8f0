#include "effects/space_fx.h"

namespace orv {

ORV_REGISTER_COMPONENT(SpaceFX)

void SpaceFX::Burst(glm::vec3, Color, int, float) {}
void SpaceFX::Shake(float) {}

}  // namespace orv
