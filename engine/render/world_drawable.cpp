#include "engine/render/world_drawable.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/engine.h"

namespace orv {

namespace {

// Attached drawables per engine. Entries stay when they empty, so a pool that toggles its
// sprites never reallocates; an engine's list is empty once its objects are gone.
std::unordered_map<const Engine*, std::vector<WorldDrawable*>>& Attached() {
  static std::unordered_map<const Engine*, std::vector<WorldDrawable*>> attached;
  return attached;
}

std::uint64_t NextDrawOrder() {
  static std::uint64_t next = 1;
  return next++;
}

}  // namespace

WorldDrawable::WorldDrawable() : drawOrder_(NextDrawOrder()) {}

WorldDrawable::~WorldDrawable() { DetachFromWorld(); }

const std::vector<WorldDrawable*>& WorldDrawable::AttachedTo(const Engine& engine) {
  static const std::vector<WorldDrawable*> none;
  auto it = Attached().find(&engine);
  return it == Attached().end() ? none : it->second;
}

void WorldDrawable::AttachToWorld() {
  if (engine_) return;
  const Engine* engine = Engine::Current();
  if (!engine) return;
  engine_ = engine;
  Attached()[engine].push_back(this);
}

void WorldDrawable::DetachFromWorld() {
  if (!engine_) return;
  auto it = Attached().find(engine_);
  engine_ = nullptr;
  if (it == Attached().end()) return;
  auto& list = it->second;
  if (auto at = std::find(list.begin(), list.end(), this); at != list.end()) {
    *at = list.back();
    list.pop_back();
  }
}

}  // namespace orv
