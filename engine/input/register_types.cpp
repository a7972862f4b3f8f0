/*
 * Adds TapArea to the type registry when its one function runs.
 */
#include "engine/input/register_types.h"

#include "engine/core/type_info.h"
#include "engine/input/tap_area.h"

namespace orv {

void RegisterEngineInputTypes() { TypeRegistry::Register<TapArea>(); }

}  // namespace orv
