// Event: a list of parameterless calls, as button clicks use. Calls bound in a scene file name a
// target object and "Type.Method"; they run first, in order, then the listeners added in code.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace orv {

struct PersistentCall {
  Ref<GameObject> target;
  std::string call;  // "Type.Method"
};

class Event {
 public:
  std::vector<PersistentCall> persistentCalls;

  void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
  void RemoveAllListeners() { listeners_.clear(); }
  std::size_t ListenerCount() const { return listeners_.size(); }
  // Runs every call; a call whose target or method is missing logs a warning and is skipped.
  void Invoke() const;

 private:
  std::vector<std::function<void()>> listeners_;
};

}  // namespace orv
