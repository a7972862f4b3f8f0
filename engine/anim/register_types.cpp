/*
 * Registers the clip asset kind and the Animation and ParticleEmitter components, with the methods
 * that can be called by name, in the Resources and TypeRegistry tables.
 */
#include "engine/anim/register_types.h"

#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/anim/animation.h"
#include "engine/anim/animation_clip.h"
#include "engine/anim/particle_emitter.h"
#include "engine/assets/resources.h"
#include "engine/core/type_info.h"

namespace orv {

void RegisterEngineAnimTypes() {
  // The loader passes on LoadFile's null for a malformed clip, and LoadFile has logged the warning
  // by then.
  Resources::RegisterKind(
      AnimationClip::AssetKind, {".json"},
      [](const std::filesystem::path& file, std::string_view) -> std::shared_ptr<Asset> {
        return AnimationClip::LoadFile(file);
      });
  TypeRegistry::Register<Animation>()
      .Method("Play", &Animation::Play)
      .Method("Stop", &Animation::Stop);
  TypeRegistry::Register<ParticleEmitter>()
      .Method("Play", &ParticleEmitter::Play)
      .Method("Stop", &ParticleEmitter::Stop)
      .Method("Clear", &ParticleEmitter::Clear);
}

}  // namespace orv
