// Object: the base of scene objects and components. Every live Object owns a slot in the
// process-wide registry; Ref<T> handles name a slot and its generation, so they read as null
// once the object is gone (the engine's "existence test"). Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orv {

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  std::uint32_t Slot() const { return slot_; }
  std::uint32_t Generation() const { return generation_; }
  // True from the moment Destroy() was asked for until the object is gone at the end of the frame.
  bool IsPendingDestroy() const { return pendingDestroy_; }

  // Resolves a (slot, generation) pair; null when that object no longer exists.
  static Object* Resolve(std::uint32_t slot, std::uint32_t generation);
  // Number of live objects (tests and leak checks).
  static std::size_t LiveCount();

 private:
  friend class Engine;
  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;
  bool pendingDestroy_ = false;
};

}  // namespace orv
