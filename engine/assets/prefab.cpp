/*
 * Loads a prefab file into a root list of its own and hands out the single root as the template;
 * lookups by name go through the resource cache, which keeps the prefab alive.
 */
#include "engine/assets/prefab.h"

#include <set>

#include "engine/assets/resources.h"
#include "engine/assets/scene_file.h"
#include "engine/core/log.h"

namespace orv {

std::shared_ptr<Prefab> Prefab::LoadFile(const std::filesystem::path& file, std::string_view path) {
  // A prefab that (indirectly) references itself would recurse forever.
  static std::set<std::string, std::less<>> loading;
  if (loading.count(path)) {
    Log::Error("content: prefab " + std::string(path) + " references itself");
    return nullptr;
  }
  loading.emplace(path);
  auto prefab = std::make_shared<Prefab>();
  constexpr std::string_view folder = "Prefabs/";
  // "Prefabs/Pieces/Piece1" becomes "Pieces/Piece1", giving the template path
  // "prefab:Pieces/Piece1".
  const std::string name(path.starts_with(folder) ? path.substr(folder.size()) : path);
  prefab->list.templatePath = "prefab:" + name;
  const bool ok = LoadObjectFile(file, std::string(path) + ".json", prefab->list);
  // Erased before the failure returns: a path left behind would make its next load look like a
  // self-reference.
  loading.erase(loading.find(path));
  if (!ok) return nullptr;
  if (prefab->list.roots.size() != 1) {
    Log::Error("content: " + std::string(path) + ".json: a prefab holds exactly one root object");
    return nullptr;
  }
  return prefab;
}

GameObject* Prefab::Load(std::string_view path) {
  auto prefab = Resources::Load<Prefab>("Prefabs/" + std::string(path));
  // The prefab owns this root, so the pointer is good only while the cache or another holder keeps
  // the prefab.
  return prefab ? prefab->root() : nullptr;
}

}  // namespace orv
