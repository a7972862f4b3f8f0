#include "engine/core/object.h"

#include <vector>

#include "engine/core/main_thread.h"

namespace orv {
namespace {

struct SlotEntry {
  Object* object = nullptr;
  std::uint32_t generation = 1;
};

struct Registry {
  std::vector<SlotEntry> slots{SlotEntry{}};  // slot 0 is the null handle
  std::vector<std::uint32_t> freeSlots;
  std::size_t live = 0;
};

// Never destroyed: objects held by other statics (cached prefab templates) end after it.
Registry& TheRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

}  // namespace

Object::Object() {
  Registry& r = TheRegistry();
  if (r.freeSlots.empty()) {
    slot_ = static_cast<std::uint32_t>(r.slots.size());
    r.slots.push_back(SlotEntry{});
  } else {
    slot_ = r.freeSlots.back();
    r.freeSlots.pop_back();
  }
  r.slots[slot_].object = this;
  generation_ = r.slots[slot_].generation;
  ++r.live;
}

Object::~Object() {
  Registry& r = TheRegistry();
  SlotEntry& e = r.slots[slot_];
  e.object = nullptr;
  ++e.generation;  // every handle to this slot now reads as null
  r.freeSlots.push_back(slot_);
  --r.live;
}

Object* Object::Resolve(std::uint32_t slot, std::uint32_t generation) {
  ORV_MAIN_THREAD_ONLY();
  Registry& r = TheRegistry();
  if (slot == 0 || slot >= r.slots.size()) return nullptr;
  const SlotEntry& e = r.slots[slot];
  return e.generation == generation ? e.object : nullptr;
}

std::size_t Object::LiveCount() { return TheRegistry().live; }

}  // namespace orv
