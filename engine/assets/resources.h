// Resources: loads assets by resource path ("FX/Glow": relative to the content folder, forward
// slashes, no extension) or every asset of a kind in a folder. Paths are confined to the content
// folder; results are cached; a missing or unreadable asset is "none" (null), never an exception.
// Each engine has its own content folder and cache (a service of the engine, made on first use
// with the folder "content"); the static calls reach those of the engine at hand
// (Engine::Current()), and without any engine alive one standalone set.
//
// Each asset kind registers a loader once (from its module's Register…Types function):
//   Resources::RegisterKind("sprite", {".png"}, LoadSpriteFile);
// A type T used with Load<T> names its kind in `static constexpr const char* AssetKind`.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/picture_prefetch.h"
#include "engine/core/asset.h"

namespace orv {

class Sprite;

class Engine;

// The content folder and the cache of one engine.
struct EngineResources {
  std::filesystem::path root = "content";
  // Misses are cached too (as null), so repeated lookups of an absent asset cost nothing.
  std::map<std::string, std::shared_ptr<Asset>, std::less<>> cache;
  // The longer side of the engine's screen in pixels (0 while unknown), set by whoever keeps the
  // screen: loaders pick drawings sized for it (see Sprite's "larger").
  int screenLongSide = 0;
  // Pictures decoded ahead for this engine's first frames (see PicturePrefetch); null when none.
  std::shared_ptr<PicturePrefetch> prefetch;
  // Atlas pictures shared by the sprites cut from them, by file; each lives while a sprite holds
  // it.
  std::map<std::filesystem::path, std::weak_ptr<const Sprite>> atlases;
  // Set by ReportContentFailure: this engine's content is unusable (see scene_file.h).
  bool contentFailed = false;
};

class Resources {
 public:
  // The resources of `engine`, made on first use.
  static EngineResources& Of(Engine& engine);
  // Those of the engine at hand; the standalone set while no engine is alive.
  static EngineResources& AtHand();

  // Loads `file` (an existing file with one of the kind's extensions) as the asset at `path`.
  using Loader = std::function<std::shared_ptr<Asset>(const std::filesystem::path& file,
                                                      std::string_view path)>;

  static void SetContentRoot(const std::filesystem::path& root);
  static const std::filesystem::path& ContentRoot();
  // The screen's longer side in pixels, for assets loaded from now on (loaded ones stay).
  static void SetScreenLongSide(int pixels);
  static int ScreenLongSide();

  static void RegisterKind(std::string kind, std::vector<std::string> extensions, Loader loader);
  static bool HasKind(std::string_view kind);

  static std::shared_ptr<Asset> LoadKind(std::string_view kind, std::string_view path);
  // True when a file for the asset exists (nothing is read).
  static bool Exists(std::string_view kind, std::string_view path);
  static std::vector<std::shared_ptr<Asset>> LoadAllKind(std::string_view kind,
                                                         std::string_view folder);

  template <class T>
  static std::shared_ptr<T> Load(std::string_view path) {
    return std::dynamic_pointer_cast<T>(LoadKind(T::AssetKind, path));
  }
  // Every asset of T's kind directly in `folder`, ordered by file name.
  template <class T>
  static std::vector<std::shared_ptr<T>> LoadAll(std::string_view folder) {
    std::vector<std::shared_ptr<T>> out;
    for (auto& a : LoadAllKind(T::AssetKind, folder))
      if (auto t = std::dynamic_pointer_cast<T>(a)) out.push_back(std::move(t));
    return out;
  }

  // The file for a resource path with one of the extensions, if it exists inside the content
  // folder; paths that are absolute or climb out ("..") resolve to nothing.
  static std::optional<std::filesystem::path> ResolveFile(
      std::string_view path, const std::vector<std::string>& extensions);
  // A resource path is safe when it is relative, uses "/", and never names "." or "..".
  static bool IsSafePath(std::string_view path);
  static void ClearCache();
  // The picture `file` if the engine at hand decoded it ahead, taken out of the prefetch.
  static std::optional<PicturePrefetch::Result> TakePrefetched(const std::filesystem::path& file);
  // While the engine at hand decodes pictures ahead, its next frames will draw `sprite`: its
  // picture (or its atlas) is decoded on a worker too. A hint; nothing otherwise.
  static void DecodeAhead(const Sprite* sprite);
  // Frees pixels given back: on a prefetch worker while the engine at hand has one (its first
  // frame uploads the large pictures), else here.
  static void DiscardPixels(std::vector<std::uint8_t>&& pixels);
};

}  // namespace orv
