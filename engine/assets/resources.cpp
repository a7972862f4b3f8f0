/*
 * Turns a kind and a resource path into a cached asset. A lookup checks the cache of the engine at
 * hand, then finds the kind's extensions and loader in a table shared by the whole program,
 * resolves the path to a file inside the content folder and runs the loader. The outcome is cached
 * even when it is null, so a kind must be registered before its first lookup. The last functions
 * pass pictures to and from the engine's prefetch, if it has one.
 */
#include "engine/assets/resources.h"

#include "engine/assets/sprite.h"

#include <algorithm>
#include <map>
#include <system_error>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/reflect.h"

namespace orv {
namespace {

struct Kind {
  std::vector<std::string> extensions;
  Resources::Loader loader;
};

// The kinds are the program's: each module registers its loaders once, from its Register…Types
// function, before any engine exists.
std::map<std::string, Kind, std::less<>>& Kinds() {
  static std::map<std::string, Kind, std::less<>> kinds;
  return kinds;
}

// Pixel buffers this large are unmapped when freed, which is worth a worker's time.
constexpr std::size_t DiscardAsideBytes = 256 * 1024;

}  // namespace

EngineResources& Resources::AtHand() {
  if (Engine* engine = Engine::Current()) return Resources::Of(*engine);
  // Made on the first call without an engine and kept until the program ends, so its root and
  // cache outlast engines that come and go.
  static EngineResources standalone;
  return standalone;
}

EngineResources& Resources::Of(Engine& engine) {
  return engine.services().GetOrAdd<EngineResources>();
}

void Resources::SetContentRoot(const std::filesystem::path& root) {
  EngineResources& s = AtHand();
  s.root = root;
  // Cache keys hold only kind and path, not the root, so assets of the old folder would answer for
  // the new one.
  s.cache.clear();
}

const std::filesystem::path& Resources::ContentRoot() { return AtHand().root; }

void Resources::SetScreenLongSide(int pixels) { AtHand().screenLongSide = std::max(pixels, 0); }

int Resources::ScreenLongSide() { return AtHand().screenLongSide; }

void Resources::RegisterKind(std::string kind, std::vector<std::string> extensions, Loader loader) {
  // Registering a kind again replaces its extensions and loader; assets already cached stay.
  Kinds()[std::move(kind)] = Kind{std::move(extensions), std::move(loader)};
}

bool Resources::HasKind(std::string_view kind) { return Kinds().find(kind) != Kinds().end(); }

bool Resources::IsSafePath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
      path.find(':') != std::string_view::npos || path.find('\0') != std::string_view::npos)
    return false;
  std::size_t start = 0;
  // "<=" lets a trailing slash show up as an empty last part: "FX/" gives "FX", then "" at start
  // 3, and is refused. "FX/Glow" ends with start at 8, past its size of 7.
  while (start <= path.size()) {
    const std::size_t slash = std::min(path.find('/', start), path.size());
    const std::string_view part = path.substr(start, slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = slash + 1;
  }
  return true;
}

std::optional<std::filesystem::path> Resources::ResolveFile(
    std::string_view path, const std::vector<std::string>& extensions) {
  if (!IsSafePath(path)) return std::nullopt;
  std::error_code ec;
  // Both sides of the comparison below must be canonical, or a content folder that is itself
  // reached through a symlink would seem to lie elsewhere.
  const std::filesystem::path root = std::filesystem::weakly_canonical(AtHand().root, ec);
  for (const std::string& ext : extensions) {
    std::filesystem::path file = root / (std::string(path) + ext);
    if (!std::filesystem::is_regular_file(file, ec)) continue;
    // Symlinks inside the content folder must not lead out of it.
    const std::filesystem::path real = std::filesystem::weakly_canonical(file, ec);
    const auto rel = real.lexically_relative(root);
    // A relative path starting with ".." leads out of the root, and an empty one means the two
    // have no common base; the next extension is tried.
    if (ec || rel.empty() || *rel.begin() == "..") continue;
    return file;
  }
  return std::nullopt;
}

std::shared_ptr<Asset> Resources::LoadKind(std::string_view kind, std::string_view path) {
  EngineResources& s = AtHand();
  std::string key = std::string(kind) + ":" + std::string(path);
  // A hit may be null: an earlier miss is answered here without touching the disk, until the cache
  // is cleared.
  if (auto it = s.cache.find(key); it != s.cache.end()) return it->second;
  std::shared_ptr<Asset> asset;
  auto k = Kinds().find(kind);
  if (k != Kinds().end()) {
    if (auto file = ResolveFile(path, k->second.extensions)) {
      // The loader may come back into LoadKind for assets this one refers to, so no cache iterator
      // is held across the call.
      asset = k->second.loader(*file, path);
      if (asset) asset->SetPath(std::string(path));
    }
  }
  s.cache.emplace(std::move(key), asset);
  return asset;
}

bool Resources::Exists(std::string_view kind, std::string_view path) {
  auto k = Kinds().find(kind);
  return k != Kinds().end() && ResolveFile(path, k->second.extensions).has_value();
}

std::vector<std::shared_ptr<Asset>> Resources::LoadAllKind(std::string_view kind,
                                                           std::string_view folder) {
  std::vector<std::shared_ptr<Asset>> out;
  auto k = Kinds().find(kind);
  if (k == Kinds().end() || !IsSafePath(folder)) return out;
  std::error_code ec;
  const std::filesystem::path dir = AtHand().root / std::string(folder);
  std::vector<std::string> names;
  // With the error code, a missing folder gives an empty range instead of an exception, and so an
  // empty result.
  for (auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    if (!entry.is_regular_file(ec)) continue;
    const std::string file = entry.path().filename().string();
    for (const std::string& ext : k->second.extensions) {
      if (file.size() > ext.size() &&
          file.compare(file.size() - ext.size(), ext.size(), ext) == 0) {
        const std::string stem = file.substr(0, file.size() - ext.size());
        // Sidecars such as "X.meta.json" are not assets of their own.
        if (stem.find('.') == std::string::npos) names.push_back(stem);
        break;
      }
    }
  }
  // Directory order is unspecified, so sorting makes the result repeatable; it also brings equal
  // stems together for unique, as when one name exists with two of the kind's extensions.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  for (const std::string& name : names)
    if (auto a = LoadKind(kind, std::string(folder) + "/" + name)) out.push_back(std::move(a));
  return out;
}

void Resources::ClearCache() { AtHand().cache.clear(); }

void Resources::DecodeAhead(const Sprite* sprite) {
  EngineResources& s = AtHand();
  if (!s.prefetch || !sprite) return;
  // For a sprite cut from an atlas the file to decode is the page's, and a page already in memory
  // or without a file needs no work.
  const Sprite& page = sprite->texturePage();
  if (!page.pixelsLoaded() && !page.source().empty()) s.prefetch->Add(page.source());
}

void Resources::DiscardPixels(std::vector<std::uint8_t>&& pixels) {
  // Moved out first, so the caller's vector gives up its buffer whichever way this returns.
  std::vector<std::uint8_t> taken = std::move(pixels);
  // A 256 x 256 RGBA picture is 262144 bytes, exactly the limit, and goes to the worker; anything
  // smaller is freed on return.
  if (taken.size() < DiscardAsideBytes) return;  // small: freed here, in the heap's own lists
  EngineResources& s = AtHand();
  if (s.prefetch) s.prefetch->Discard(std::move(taken));
}

std::optional<PicturePrefetch::Result> Resources::TakePrefetched(
    const std::filesystem::path& file) {
  EngineResources& s = AtHand();
  if (!s.prefetch) return std::nullopt;
  return s.prefetch->Take(file);
}

}  // namespace orv
