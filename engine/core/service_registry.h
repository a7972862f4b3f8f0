// ServiceRegistry: the services of one engine (renderer, tap router, UI, drawables, audio …),
// one object per type, found by type. The registry owns them; they go in reverse order of
// registration, so a service may still reach the ones installed before it while it shuts down.
// Each engine holds its own registry: two engines in one process never see each other's services.
// Main thread only.
#pragma once

#include <memory>
#include <utility>
#include <vector>

namespace orv {

class ServiceRegistry {
 public:
  ServiceRegistry() = default;
  ~ServiceRegistry() { Clear(); }
  ServiceRegistry(const ServiceRegistry&) = delete;
  ServiceRegistry& operator=(const ServiceRegistry&) = delete;

  // The service of type T, or null.
  template <class T>
  T* Get() const {
    for (const Slot& s : slots_)
      if (s.key == Key<T>()) return static_cast<T*>(s.object.get());
    return nullptr;
  }
  // Takes `service` as the T of this registry; when one is already there it stays and is
  // returned (the new one is dropped).
  template <class T>
  T& Add(std::unique_ptr<T> service) {
    if (T* existing = Get<T>()) return *existing;
    T& ref = *service;
    slots_.push_back(Slot{Key<T>(), std::shared_ptr<void>(std::move(service))});
    return ref;
  }
  // The T of this registry, default-constructed on first use.
  template <class T>
  T& GetOrAdd() {
    if (T* existing = Get<T>()) return *existing;
    return Add(std::make_unique<T>());
  }
  // Destroys the T of this registry, if any (it is unreachable while its destructor runs).
  template <class T>
  void Remove() {
    for (auto it = slots_.begin(); it != slots_.end(); ++it)
      if (it->key == Key<T>()) {
        std::shared_ptr<void> doomed = std::move(it->object);
        slots_.erase(it);
        return;
      }
  }
  // Every service, the last registered first.
  void Clear() {
    while (!slots_.empty()) {
      std::shared_ptr<void> doomed = std::move(slots_.back().object);
      slots_.pop_back();
    }
  }

 private:
  using TypeKey = const void*;
  struct Slot {
    TypeKey key;
    std::shared_ptr<void> object;  // type-erased owner: deletes through T's destructor
  };
  // One address per type for the whole program (an inline function's static has one definition).
  template <class T>
  static TypeKey Key() {
    static const char key = 0;
    return &key;
  }

  std::vector<Slot> slots_;
};

}  // namespace orv
