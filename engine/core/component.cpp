/*
 * Keeps a component's enabled flag, its OnEnable/OnDisable deliveries and its routines in step
 * with its object and the current engine.
 */
#include "engine/core/component.h"

#include "engine/core/engine.h"
#include "engine/core/game_object_tree.h"
#include "engine/core/transform.h"

namespace orv {

Component::~Component() {
  if (gameObject_) GameObjectTree::NoteChange(*gameObject_);
  // No engine may be current any more, hence the check.
  if (Engine* engine = Engine::Current()) engine->StopRoutinesOf(this);
}

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

void Component::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  // Before Awake or on an inactive object only the flag changes; no callback is delivered here.
  if (!gameObject_ || !awoken_ || !gameObject_->activeInHierarchy()) return;
  if (enabled_ && !enableNotified_) {
    // Marked before the callback, so an OnEnable that disables its own component still gets the
    // matching OnDisable.
    SetEnableNotified(true);
    OnEnable();
  } else if (!enabled_ && enableNotified_) {
    SetEnableNotified(false);
    OnDisable();
  }
}

void Component::SetEnableNotified(bool notified) {
  enableNotified_ = notified;
  if (gameObject_) GameObjectTree::NoteChange(*gameObject_);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && gameObject_ && gameObject_->activeInHierarchy();
}

RoutineId Component::StartRoutine(Routine routine) {
  return Engine::Current()->StartRoutine(this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) { Engine::Current()->StopRoutine(id); }

void Component::StopAllRoutines() { Engine::Current()->StopRoutinesOf(this); }

}  // namespace orv
