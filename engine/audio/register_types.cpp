/*
 * Ties the .wav and .ogg extensions to AudioClip::LoadFile and registers AudioSource with four
 * methods under their string names.
 */
#include "engine/audio/register_types.h"

#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/assets/resources.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/type_info.h"

namespace orv {

void RegisterEngineAudioTypes() {
  Resources::RegisterKind(
      AudioClip::AssetKind, {".wav", ".ogg"},
      [](const std::filesystem::path& file, std::string_view) -> std::shared_ptr<Asset> {
        // Only the file decides the clip; the loader's second argument is left unused for this
        // kind.
        return AudioClip::LoadFile(file);
      });
  TypeRegistry::Register<AudioSource>()
      .Method("Play", &AudioSource::Play)
      .Method("Stop", &AudioSource::Stop)
      .Method("Pause", &AudioSource::Pause)
      .Method("UnPause", &AudioSource::UnPause);
}

}  // namespace orv
