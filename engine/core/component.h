// Component: behaviour attached to a GameObject. The engine calls its entry points in the order
// written down in engine.h (creation, enable, start, update, routines, late update, destroy).
#pragma once

#include <cstdint>

#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"
#include "engine/core/type_info.h"

namespace orv {

class Engine;
class GameObject;
class Transform;

using RoutineId = std::uint64_t;

class Component : public Object, public Reflectable {
 public:
  ~Component() override;

  virtual const TypeInfo& Type() const = 0;

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  // The engine of this component's object (see GameObject::engine).
  Engine* engine() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;

  // Starts a frame routine owned by this component: it runs at once up to its first wait and
  // ends with its routine, with StopRoutine/StopAllRoutines, or when this object is destroyed.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();

  // Entry points. Awake runs when the object first becomes active (even if the component is
  // disabled); OnEnable/OnDisable follow enabled && activeInHierarchy; Start runs once before
  // the first Update; OnTap when the player taps this object's TapArea.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTap() {}

  // Lifecycle bookkeeping, driven by GameObject and Engine.
  bool awoken() const { return awoken_; }
  bool started() const { return started_; }
  bool enableNotified() const { return enableNotified_; }

 private:
  friend class GameObject;
  friend class Engine;
  // Every OnEnable / OnDisable delivery goes through here: it changes what the frame walk sees.
  void SetEnableNotified(bool notified);

  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableNotified_ = false;  // OnEnable delivered without a matching OnDisable
};

}  // namespace orv

#include "engine/core/game_object.h"

inline orv::Engine* orv::Component::engine() const {
  return gameObject_ ? gameObject_->engine() : nullptr;
}

template <class T>
T* orv::Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
