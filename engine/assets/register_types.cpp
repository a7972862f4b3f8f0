/*
 * Connects asset fields and file formats to the resource cache: fields load by kind and path
 * through Resources::LoadKind, which calls the sprite or prefab loader registered here for the
 * file it found.
 */
#include "engine/assets/register_types.h"

#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/assets/prefab.h"
#include "engine/assets/resources.h"
#include "engine/assets/sprite.h"
#include "engine/core/asset.h"
#include "engine/core/reflect.h"

namespace orv {

void RegisterEngineAssetsTypes() {
  // Deferred asset fields load through the resource loader.
  AssetSlot::loader = [](std::string_view kind, std::string_view path) {
    return Resources::LoadKind(kind, path);
  };
  Resources::RegisterKind(
      Sprite::AssetKind, {".png"},
      [](const std::filesystem::path& file, std::string_view) -> std::shared_ptr<Asset> {
        return Sprite::LoadFile(file);
      });
  Resources::RegisterKind(
      Prefab::AssetKind, {".json"},
      [](const std::filesystem::path& file, std::string_view path) -> std::shared_ptr<Asset> {
        // The prefab takes the resource path as well, for its template path, its messages and its
        // check for self-reference.
        return Prefab::LoadFile(file, path);
      });
}

}  // namespace orv
