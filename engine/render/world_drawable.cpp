/*
 * Keeps, for each engine, the list of drawables in its world pass. A drawable and its list refer
 * to each other: world_ names the list and attachedIndex_ the place in it. Attaching, detaching
 * and the list's destructor must keep both sides in step.
 */
#include "engine/render/world_drawable.h"

#include <algorithm>
#include <utility>

#include "engine/core/assert.h"
#include "engine/core/engine.h"

namespace orv {

namespace {

std::uint64_t NextDrawOrder() {
  static std::uint64_t next = 1;
  return next++;
}

}  // namespace

WorldDrawables::~WorldDrawables() {
  // A drawable may outlive its engine; with world_ cleared, its later detach returns early instead
  // of touching a destroyed list.
  for (WorldDrawable* d : attached_) d->world_ = nullptr;
}

WorldDrawable::WorldDrawable() : drawOrder_(NextDrawOrder()) {}

WorldDrawable::~WorldDrawable() { DetachFromWorld(); }

const std::vector<WorldDrawable*>& WorldDrawable::AttachedTo(const Engine& engine) {
  static const std::vector<WorldDrawable*> none;
  const WorldDrawables* world = engine.Service<WorldDrawables>();
  return world ? world->all() : none;
}

void WorldDrawable::AttachToWorld(Engine* engine) {
  if (world_ || !engine) return;
  world_ = &engine->services().GetOrAdd<WorldDrawables>();
  attachedIndex_ = world_->attached_.size();
  world_->attached_.push_back(this);
}

void WorldDrawable::DetachFromWorld() {
  if (!world_) return;
  auto& list = std::exchange(world_, nullptr)->attached_;
  ORV_ASSERT(attachedIndex_ < list.size() && list[attachedIndex_] == this,
             "an attached drawable is not at its place in its world's list");
  // The last entry fills the gap, so no other entries shift, but the order changes: removing A
  // from [A, B, C] gives [C, B], and C's index becomes 0. Removing the last entry just writes it
  // onto itself before the pop.
  list[attachedIndex_] = list.back();
  list[attachedIndex_]->attachedIndex_ = attachedIndex_;
  list.pop_back();
}

}  // namespace orv
