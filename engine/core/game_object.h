// GameObject: a named node of the scene with a tag, an active flag, a transform (always its
// first component) and further components. It owns its components and its children.
//
// Every root object sits in a RootList: the active scene, the set that survives scene loads, a
// prefab template (never live: no lifecycle runs there) or a tree under construction. Objects
// in a live list are "in the world"; the lifecycle runs on them as they become active.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"

namespace orv {

class Component;
class Engine;
class Transform;
class GameObject;
struct TypeInfo;

struct RootList {
  std::vector<std::unique_ptr<GameObject>> roots;
  bool live = false;         // objects here are in the world
  std::string templatePath;  // for prefab templates: "prefab:Pieces/Piece1"
  // The engine whose objects these are (made here with CreateIn); null: the engine at hand.
  Engine* engine = nullptr;
};

class GameObject final : public Object {
 public:
  // A new active object with a plain Transform, as the last root of the active scene or the last
  // child of `parent` (local values zero). Its lifecycle runs when it is in the world. It belongs
  // to its parent's engine, else to the engine at hand (there must be one).
  static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
  // A new object as the last root of `list` (templates, trees under construction), of the list's
  // engine, else of the engine at hand (none for a template made without any engine).
  static GameObject* CreateIn(RootList& list, std::string name);
  ~GameObject() override;

  // The engine this object was made for; it stays the same when the object moves. Null only for
  // templates made while no engine was alive (those never enter a world).
  Engine* engine() const { return engine_; }

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);
  bool inWorld() const;
  RootList* rootList() const;  // the list this object's root sits in

  Transform* transform() const;

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    return static_cast<T*>(Attach(std::make_unique<T>(std::forward<Args>(args)...)));
  }
  Component* AddComponent(const TypeInfo& type);
  // Replaces the transform with a subclass instance (RectTransform), keeping local values.
  Transform* ReplaceTransform(std::unique_ptr<Transform> transform);

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  Component* GetComponent(const TypeInfo& type) const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Children (the transform's children), in sibling order.
  int childCount() const { return static_cast<int>(children_.size()); }
  GameObject* child(int index) const;
  GameObject* parent() const { return parent_; }

  // "/Board/Circle1" from the root of its list; "[k]" marks the k-th of equal names.
  std::string Path() const;

  // Scene lookups (active objects only, scene order).
  static GameObject* Find(std::string_view path);
  // Resolves "/A/B[1]/C" (names from a root; "[k]" picks the k-th of that name, 0-based).
  static GameObject* FindInRoots(const std::vector<std::unique_ptr<GameObject>>& roots,
                                 std::string_view path, bool includeInactive);
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

 private:
  friend class GameObjectTree;  // ownership moves and activation (engine/core/game_object_tree.h)

  std::unique_ptr<GameObject> DetachFromOwner();
  static void AttachOwned(std::unique_ptr<GameObject> object, GameObject* parent, RootList* list,
                          int index);
  void RunActivation(bool wasActive);
  Component* Attach(std::unique_ptr<Component> component);
  void NotifyActivation(bool nowActive);

  Engine* engine_ = nullptr;
  std::string name_;
  std::string tag_ = "Untagged";
  bool active_ = true;
  GameObject* parent_ = nullptr;
  RootList* rootList_ = nullptr;                        // set when this is a root
  std::vector<std::unique_ptr<Component>> components_;  // [0] is the transform
  std::vector<std::unique_ptr<GameObject>> children_;
};

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (auto* t = GetComponent<T>()) return t;
  for (auto& c : children_)
    if (auto* t = c->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return;
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  for (auto& c : children_) c->GetComponentsInChildren<T>(out, includeInactive);
}

}  // namespace orv
