/*
 * Adds Transform to the type table, so name lookups find it.
 */
#include "engine/core/register_types.h"

#include "engine/core/transform.h"
#include "engine/core/type_info.h"

namespace orv {

void RegisterEngineCoreTypes() { TypeRegistry::Register<Transform>(); }

}  // namespace orv
