/*
 * Builds, looks up, moves and wakes the nodes of the object tree. Adding an object or component,
 * or switching an object on or off, leads to the same per-component flags, which keep Awake to one
 * run and make OnEnable and OnDisable alternate. Every structural change also bumps the engine's
 * change count, so its kept component list is rebuilt. Moving an object only transfers ownership:
 * the caller reads activeInHierarchy before the move and hands that value to RunActivation
 * afterwards.
 */
#include "engine/core/game_object.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/assert.h"
#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/game_object_tree.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace orv {

GameObject* GameObject::Create(std::string name, Transform* parent) {
  Engine* engine = parent ? parent->gameObject()->engine_ : Engine::Current();
  ORV_ASSERT(engine, "an object is made in an engine: its parent's or the one at hand", nullptr);
  auto owned = std::make_unique<GameObject>();
  GameObject* go = owned.get();
  go->engine_ = engine;
  go->name_ = std::move(name);
  // The object has no parent or root list yet, so activeInHierarchy is false and Attach runs no
  // callbacks. The transform wakes in RunActivation below, once the object has its place in the
  // tree.
  go->Attach(std::make_unique<Transform>());
  GameObjectTree::NoteChange(*go);
  if (parent) {
    parent->gameObject()->children_.push_back(std::move(owned));
    go->parent_ = parent->gameObject();
  } else {
    engine->sceneRoots().roots.push_back(std::move(owned));
    go->rootList_ = &engine->sceneRoots();
  }
  go->RunActivation(false);
  return go;
}

// The list is set before the transform is attached, so in a live list Attach itself wakes the
// transform. RunActivation then passes over it again, and the flags prevent a second Awake or
// OnEnable.
GameObject* GameObject::CreateIn(RootList& list, std::string name) {
  auto owned = std::make_unique<GameObject>();
  GameObject* go = owned.get();
  go->engine_ = list.engine ? list.engine : Engine::Current();
  go->name_ = std::move(name);
  go->rootList_ = &list;
  list.roots.push_back(std::move(owned));
  GameObjectTree::NoteChange(*go);
  go->Attach(std::make_unique<Transform>());
  go->RunActivation(false);
  return go;
}

GameObject::~GameObject() {
  // The engine's kept walk list holds raw component pointers, so the count must change whenever
  // components are freed.
  GameObjectTree::NoteChange(*this);
  // Children first, then components from the last to the transform.
  children_.clear();
  while (!components_.empty()) components_.pop_back();
}

RootList* GameObject::rootList() const {
  // Only a root carries a list pointer. The result is null for a detached subtree.
  const GameObject* top = this;
  while (top->parent_) top = top->parent_;
  return top->rootList_;
}

bool GameObject::inWorld() const {
  RootList* list = rootList();
  return list && list->live;
}

bool GameObject::activeInHierarchy() const {
  if (!active_) return false;
  if (parent_) return parent_->activeInHierarchy();
  return rootList_ && rootList_->live;
}

void GameObject::SetActive(bool active) {
  if (active == active_) return;
  // Read before the flag changes, so RunActivation sees a real transition. Under an inactive
  // parent both values are false and no callback runs.
  const bool was = activeInHierarchy();
  active_ = active;
  GameObjectTree::NoteChange(*this);
  RunActivation(was);
}

Transform* GameObject::transform() const {
  ORV_ASSERT(!components_.empty(), "an object always holds its transform", nullptr);
  return static_cast<Transform*>(components_.front().get());
}

GameObject* GameObject::child(int index) const {
  ORV_ASSERT(index >= 0 && index < childCount(), "child index out of range", nullptr);
  return children_[static_cast<std::size_t>(index)].get();
}

Component* GameObject::Attach(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->gameObject_ = this;
  components_.push_back(std::move(component));
  GameObjectTree::NoteChange(*this);
  if (activeInHierarchy()) {
    c->awoken_ = true;
    c->Awake();
    // Awake may have disabled the component, deactivated the object, or switched it off and on
    // again, in which case OnEnable has already run. Hence all three conditions are tested afresh.
    if (c->enabled_ && !c->enableNotified_ && activeInHierarchy()) {
      c->SetEnableNotified(true);
      c->OnEnable();
    }
  }
  return c;
}

Component* GameObject::AddComponent(const TypeInfo& type) {
  if (!type.create) return nullptr;
  return Attach(type.create());
}

Transform* GameObject::ReplaceTransform(std::unique_ptr<Transform> transform) {
  Transform* old = this->transform();
  transform->SetLocalPosition(old->localPosition());
  transform->SetLocalRotation(old->localRotation());
  transform->SetLocalScale(old->localScale());
  transform->gameObject_ = this;
  // The lifecycle state carries over, so the replacement gets no Awake or OnEnable of its own if
  // the old transform had them.
  transform->awoken_ = old->awoken_;
  transform->enableNotified_ = old->enableNotified_;
  // This frees the old transform: pointers to it dangle from here on, and its values must have
  // been copied before.
  components_.front() = std::move(transform);
  GameObjectTree::NoteChange(*this);
  return this->transform();
}

Component* GameObject::GetComponent(const TypeInfo& type) const {
  for (auto& c : components_)
    if (type.isInstance(c.get())) return c.get();
  return nullptr;
}

// Walks from the object up to its root, putting each part in front. With siblings A, B, A the last
// one gives "/A[1]" and the first plain "/A".
std::string GameObject::Path() const {
  std::string path;
  for (const GameObject* o = this; o; o = o->parent_) {
    // The index among earlier siblings of the same name, so paths stay unique.
    int sameNameBefore = 0;
    const auto& siblings =
        o->parent_ ? o->parent_->children_ : (o->rootList_ ? o->rootList_->roots : o->children_);
    for (auto& s : siblings) {
      if (s.get() == o) break;
      if (s->name_ == o->name_) ++sameNameBefore;
    }
    std::string part = "/" + o->name_;
    if (sameNameBefore > 0) part += "[" + std::to_string(sameNameBefore) + "]";
    path.insert(0, part);
  }
  return path;
}

GameObject* GameObject::Find(std::string_view path) {
  return Engine::Current()->FindPath(path, false);
}

GameObject* GameObject::FindInRoots(const std::vector<std::unique_ptr<GameObject>>& roots,
                                    std::string_view path, bool includeInactive) {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  const std::vector<std::unique_ptr<GameObject>>* level = &roots;
  GameObject* at = nullptr;
  // For "/A/B[1]/C" the passes look for A number 0, B number 1 and C number 0, each among the
  // children of the previous match. An empty path returns null.
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    int wanted = 0;
    if (!part.empty() && part.back() == ']') {
      const std::size_t open = part.rfind('[');
      if (open == std::string_view::npos) return nullptr;
      // For "B[1]" this takes the one character between the brackets. Text that is not a number
      // gives 0, the first match.
      wanted = std::atoi(std::string(part.substr(open + 1, part.size() - open - 2)).c_str());
      part = part.substr(0, open);
    }
    GameObject* next = nullptr;
    int seen = 0;
    for (auto& o : *level) {
      // The counter advances only on a name match, because the second test is skipped otherwise.
      if (o->name_ == part && seen++ == wanted) {
        next = o.get();
        break;
      }
    }
    if (!next || (!includeInactive && !next->active_)) return nullptr;
    at = next;
    level = &at->children_;
  }
  return at;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  GameObject* found = nullptr;
  // The walk cannot stop early, so the null test keeps the first match.
  Engine::Current()->ForEachObject([&](GameObject* go) {
    if (!found && go->tag_ == tag) found = go;
  });
  return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  Engine::Current()->ForEachObject([&](GameObject* go) {
    if (go->tag_ == tag) out.push_back(go);
  });
  return out;
}

std::unique_ptr<GameObject> GameObject::DetachFromOwner() {
  ORV_ASSERT(parent_ || rootList_, "a detached object has no owner to leave", nullptr);
  auto& list = parent_ ? parent_->children_ : rootList_->roots;
  // Searched from the end: tearing a list down takes its last entry first, so that stays
  // constant time however many siblings there are.
  auto rit = std::find_if(list.rbegin(), list.rend(), [this](auto& p) { return p.get() == this; });
  ORV_ASSERT(rit != list.rend(), "an object is missing from its owner's list", nullptr);
  // A reverse iterator's base is one past its element: for index 2 it is 3, so stepping once more
  // before taking the base gives 2, the position to erase.
  auto it = std::next(rit).base();
  std::unique_ptr<GameObject> owned = std::move(*it);
  list.erase(it);
  parent_ = nullptr;
  rootList_ = nullptr;
  GameObjectTree::NoteChange(*this);
  return owned;
}

void GameObject::AttachOwned(std::unique_ptr<GameObject> object, GameObject* parent, RootList* list,
                             int index) {
  GameObject* go = object.get();
  auto& target = parent ? parent->children_ : list->roots;
  // A negative or too large index appends.
  const auto at = (index < 0 || index > static_cast<int>(target.size())) ? target.end()
                                                                         : target.begin() + index;
  target.insert(at, std::move(object));
  go->parent_ = parent;
  // Exactly one of parent and list is set, which rootList and DetachFromOwner rely on.
  go->rootList_ = parent ? nullptr : list;
  GameObjectTree::NoteChange(*go);
}

void GameObject::RunActivation(bool wasActive) {
  const bool now = activeInHierarchy();
  if (now != wasActive) NotifyActivation(now);
}

void GameObject::NotifyActivation(bool nowActive) {
  // Indexed because callbacks may add components and reallocate the vector. Attach has already
  // woken those, so the flags make the loop pass over them.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    if (activeInHierarchy() != nowActive) return;  // a callback flipped us back: stop here
    Component* c = components_[i].get();
    if (nowActive) {
      if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
      }
      // Awake may have changed the component list, so the slot must still hold this component
      // before it is used again.
      if (i < components_.size() && components_[i].get() == c && c->enabled_ &&
          !c->enableNotified_ && activeInHierarchy()) {
        c->SetEnableNotified(true);
        c->OnEnable();
      }
    } else if (c->enableNotified_) {
      // Cleared before the callback, so a nested activation change sees the new state. A component
      // that never got OnEnable gets no OnDisable.
      c->SetEnableNotified(false);
      c->OnDisable();
    }
  }
  // Children follow their parent's components. One that is itself switched off stays inactive
  // either way, so its whole subtree is skipped.
  for (std::size_t i = 0; i < children_.size(); ++i)
    if (children_[i]->active_) children_[i]->NotifyActivation(nowActive);
}

}  // namespace orv
