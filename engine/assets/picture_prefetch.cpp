#include "engine/assets/picture_prefetch.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <set>
#include <string_view>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/assets/content_limits.h"
#include "engine/assets/resources.h"
#include "engine/assets/sprite.h"
#include "engine/core/platform_threads.h"

namespace orv {

PicturePrefetch::PicturePrefetch(Plan plan, int threads) : plan_(std::move(plan)) {
  // Without threads nothing runs ahead: the first Take() makes the plan and each Take() decodes
  // its file then, which gives the same results.
  if (!PlatformThreads) return;
  const int count = std::max(threads, 1);
  workers_.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) workers_.emplace_back([this] { Work(); });
}

PicturePrefetch::~PicturePrefetch() {
  {
    // Set under the lock, so a worker that has just tested its wait condition cannot fall asleep
    // past the notification.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  // Also joins the threads started by Add() and Discard(). A plan or decode in progress runs to
  // its end first.
  for (std::thread& worker : workers_) worker.join();
}

int PicturePrefetch::DefaultThreads() {
  // hardware_concurrency() may return 0: that gives -1, clamped to 1 worker. 2 cores give 1, 8
  // cores give 4.
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(cores - 1, 1, 4);
}

// Normalises the spelling only ("a/./b/../c.png" becomes "a/c.png") and does not look at the disk.
// Two routes to one file through a symlink stay different keys, so callers must build their paths
// alike.
std::string PicturePrefetch::Key(const std::filesystem::path& file) {
  return file.lexically_normal().string();
}

PicturePrefetch::Result PicturePrefetch::Decode(const std::filesystem::path& file) {
  Result result;
  // Uses no member of the object, so it runs without the lock on workers and in Take() alike.
  result.ok = DecodePng(file, result.image, result.error);
  if (result.ok) {
    result.cover = std::make_shared<const SpriteCover>(CoverOf(result.image));
    result.mask = std::make_shared<const AlphaMask>(result.image);
  }
  return result;
}

bool PicturePrefetch::NextQueued(std::string& key) {
  while (next_ < order_.size()) {
    const std::string& candidate = order_[next_++];
    auto it = entries_.find(candidate);
    // order_ keeps keys whose entry Take() has erased or claimed; those are passed over. Marking
    // the entry Decoding under the same lock gives the file to one thread only.
    if (it != entries_.end() && it->second.state == State::Queued) {
      it->second.state = State::Decoding;
      key = candidate;
      return true;
    }
  }
  return false;
}

void PicturePrefetch::MakePlan(std::unique_lock<std::mutex>& lock) {
  planStarted_ = true;
  lock.unlock();
  std::vector<std::filesystem::path> files;
  try {
    files = plan_();
  } catch (const std::exception&) {
    files.clear();  // no plan, no prefetch: every picture is decoded on first use
  }
  lock.lock();
  for (const auto& file : files) {
    std::string key = Key(file);
    if (entries_.try_emplace(key).second) order_.push_back(std::move(key));
  }
  planned_ = true;
  changed_.notify_all();
}

void PicturePrefetch::Work() {
  std::unique_lock lock(mutex_);
  if (!planStarted_) MakePlan(lock);  // the first worker makes the plan; the others wait for it
  changed_.wait(lock, [this] { return planned_ || stopping_; });
  std::string key;
  while (!stopping_ && NextQueued(key)) {
    lock.unlock();
    Result result = Decode(key);
    lock.lock();
    auto it = entries_.find(key);
    if (it != entries_.end()) {
      it->second.result = std::move(result);
      it->second.state = State::Done;
    }
    changed_.notify_all();
  }
}

void PicturePrefetch::Add(const std::filesystem::path& file) {
  {
    std::lock_guard lock(mutex_);
    std::string key = Key(file);
    if (stopping_ || !entries_.try_emplace(key).second) return;
    order_.push_back(std::move(key));
    next_ = std::min(next_, order_.size() - 1);
  }
  if (!PlatformThreads) return;  // decoded when taken
  // The first workers may have finished their queue and ended: this one decodes the file.
  workers_.emplace_back([this] { Work(); });
}

void PicturePrefetch::Discard(std::vector<std::uint8_t> pixels) {
  if (!PlatformThreads) return;  // freed here, as the argument ends
  std::lock_guard lock(mutex_);
  discarded_.push_back(std::move(pixels));
  if (freeing_) return;
  freeing_ = true;
  workers_.emplace_back([this] { FreeDiscarded(); });
}

void PicturePrefetch::FreeDiscarded() {
  std::unique_lock lock(mutex_);
  while (!discarded_.empty()) {
    std::vector<std::vector<std::uint8_t>> batch;
    // Swapped out so that the slow release of the buffers happens without the lock.
    batch.swap(discarded_);
    lock.unlock();
    batch.clear();
    lock.lock();
  }
  freeing_ = false;
}

std::optional<PicturePrefetch::Result> PicturePrefetch::Take(const std::filesystem::path& file) {
  const std::string key = Key(file);
  std::unique_lock lock(mutex_);
  if (!PlatformThreads && !planStarted_) MakePlan(lock);
  changed_.wait(lock, [this] { return planned_; });
  auto it = entries_.find(key);
  if (it == entries_.end()) return std::nullopt;
  if (it->second.state == State::Queued) {
    // Needed before a worker got to it: decoded here rather than waited for.
    it->second.state = State::Decoding;
    lock.unlock();
    Result result = Decode(key);
    lock.lock();
    entries_.erase(key);
    return result;
  }
  changed_.wait(lock, [&] { return it->second.state == State::Done; });
  Result result = std::move(it->second.result);
  entries_.erase(it);
  return result;
}

namespace {

constexpr std::string_view SpritePrefix = "sprite:";

// The sprites the components of `object` and its children name in fields of their own (not the
// entries of a list, which hold alternatives), skipping objects inactive in the file.
void CollectShownSprites(const nlohmann::json& object, std::vector<std::string>& names) {
  // An inactive object hides its whole subtree. An "active" that is not a boolean throws, which
  // ShownSprites() turns into an empty list.
  if (!object.is_object() || !object.value("active", true)) return;
  if (const auto components = object.find("components");
      components != object.end() && components->is_array())
    for (const auto& component : *components) {
      if (!component.is_object()) continue;
      for (const auto& [key, value] : component.items())
        if (value.is_string())
          if (const auto& text = value.get_ref<const std::string&>();
              text.starts_with(SpritePrefix))
            names.push_back(text.substr(SpritePrefix.size()));
    }
  if (const auto children = object.find("children");
      children != object.end() && children->is_array())
    for (const auto& child : *children) CollectShownSprites(child, names);
}

// The sprites a scene file shows at once; nothing for a file that does not parse (its errors are
// reported when the scene loads).
std::vector<std::string> ShownSprites(const std::filesystem::path& sceneFile) {
  std::vector<std::string> names;
  std::ifstream in(sceneFile);
  if (!in) return names;
  try {
    const nlohmann::json doc = ParseContentJson(in);
    if (const auto objects = doc.find("objects"); objects != doc.end() && objects->is_array())
      for (const auto& object : *objects) CollectShownSprites(object, names);
  } catch (const std::exception&) {
    names.clear();
  }
  return names;
}

}  // namespace

std::vector<std::filesystem::path> ScenePictureFiles(const std::filesystem::path& root,
                                                     const std::string& scene,
                                                     const std::vector<std::string>& extra,
                                                     int screenLongSide) {
  std::error_code ec;
  // The same spelling as the resource loader's files, so the keys match.
  const std::filesystem::path base = std::filesystem::weakly_canonical(root, ec);
  std::vector<std::string> names = extra;
  if (Resources::IsSafePath(scene)) {
    const std::vector<std::string> named = ShownSprites(base / (scene + ".json"));
    names.insert(names.end(), named.begin(), named.end());
  }
  std::set<std::filesystem::path> seen;
  std::vector<std::pair<std::uintmax_t, std::filesystem::path>> files;
  for (const std::string& name : names) {
    if (!Resources::IsSafePath(name)) continue;
    const std::filesystem::path png = base / (name + ".png");
    if (!std::filesystem::is_regular_file(png, ec)) continue;
    std::filesystem::path drawn = DrawnPictureFile(png, screenLongSide);
    // Sprites of one atlas map to the same drawn file, which is listed once.
    if (!seen.insert(drawn).second) continue;
    // The size on disk stands in for the decode time; a file whose size cannot be read is left
    // out.
    const std::uintmax_t size = std::filesystem::file_size(drawn, ec);
    if (!ec) files.emplace_back(size, std::move(drawn));
  }
  // The largest first: the longest decodes start at once and the small ones fill in around them.
  std::stable_sort(files.begin(), files.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<std::filesystem::path> out;
  out.reserve(files.size());
  for (auto& [size, file] : files) out.push_back(std::move(file));
  return out;
}

}  // namespace orv
