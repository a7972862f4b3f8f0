// Ref<T>: a generation-checked weak handle to an Object. It reads as null once its target is
// destroyed, so statics and cross-object fields never dangle. Copying is free (two integers).
#pragma once

#include <cstdint>

#include "engine/core/object.h"

namespace orv {

class RefBase {
 public:
  RefBase() = default;
  explicit RefBase(const Object* o) { Reset(o); }

  Object* GetObject() const { return Object::Resolve(slot_, generation_); }
  void Reset(const Object* o = nullptr) {
    slot_ = o ? o->Slot() : 0;
    generation_ = o ? o->Generation() : 0;
  }
  explicit operator bool() const { return GetObject() != nullptr; }
  bool operator==(const RefBase& other) const {
    return slot_ == other.slot_ && generation_ == other.generation_;
  }

 private:
  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;
};

template <class T>
class Ref : public RefBase {
 public:
  Ref() = default;
  Ref(const T* target) : RefBase(target) {}  // NOLINT: implicit on purpose, like a pointer

  T* Get() const { return static_cast<T*>(GetObject()); }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  operator T*() const { return Get(); }  // NOLINT
};

}  // namespace orv
