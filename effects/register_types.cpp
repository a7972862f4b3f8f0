/*
 * Registers SpaceFX with the type registry, in one call.
 */
#include "effects/register_types.h"

#include "effects/space_fx.h"
#include "engine/core/type_info.h"

namespace orv {

void RegisterEffectsTypes() { TypeRegistry::Register<SpaceFX>(); }

}  // namespace orv
