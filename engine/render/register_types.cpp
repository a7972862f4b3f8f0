/*
 * Registers Camera and SpriteRenderer with TypeRegistry, in that order, in a single call.
 */
#include "engine/render/register_types.h"

#include "engine/core/type_info.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"

namespace orv {

void RegisterEngineRenderTypes() {
  TypeRegistry::Register<Camera>();
  TypeRegistry::Register<SpriteRenderer>();
}

}  // namespace orv
