// Prefab: a template object tree loaded from content/Prefabs/<path>.json. It is never live: no
// lifecycle runs on it; Instantiate makes live copies. Referenced as "prefab:<path>".
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/core/asset.h"
#include "engine/core/game_object.h"

namespace orv {

class Prefab : public Asset {
 public:
  static constexpr const char* AssetKind = "prefab";
  RootList list;
  GameObject* root() const { return list.roots.empty() ? nullptr : list.roots.front().get(); }

  // The template at "Pieces/Piece1" (content/Prefabs/Pieces/Piece1.json), or null.
  static GameObject* Load(std::string_view path);
  // Reads the prefab file for the resource path `path` ("Prefabs/Pieces/Piece1"); null on error.
  static std::shared_ptr<Prefab> LoadFile(const std::filesystem::path& file, std::string_view path);
};

}  // namespace orv
