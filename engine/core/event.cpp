/*
 * Runs an event's calls: each "Type.Method" string is looked up again on every Invoke, through the
 * type registry and the target object, and then the listeners added in code run.
 */
#include "engine/core/event.h"

#include "engine/core/component.h"
#include "engine/core/log.h"

namespace orv {

void Event::Invoke() const {
  for (const PersistentCall& call : persistentCalls) {
    GameObject* target = call.target.Get();
    const std::size_t dot = call.call.find('.');
    TypeInfo* type =
        dot == std::string::npos ? nullptr : TypeRegistry::Find(call.call.substr(0, dot));
    Component* component = (target && type) ? target->GetComponent(*type) : nullptr;
    auto method =
        type ? type->methods.find(call.call.substr(dot + 1)) : decltype(type->methods.end()){};
    // A null type leaves component null, so the test stops before type is dereferenced.
    if (!component || method == type->methods.end()) {
      Log::Warning("ui: click call '" + call.call + "' has no target");
      continue;
    }
    method->second(component);
  }
  // Copy: a listener may add or remove listeners while it runs.
  const auto listeners = listeners_;
  for (auto& listener : listeners) listener();
}

}  // namespace orv
