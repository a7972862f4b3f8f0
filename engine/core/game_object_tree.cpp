/*
 * Moves ownership of objects between parents and root lists, and frees single components. A move
 * takes the object's unique_ptr out of its current owner before handing it to the next, so two
 * lists never own it at once. Moving runs no activation: the caller passes the earlier active
 * state to RunActivation afterwards.
 */
#include "engine/core/game_object_tree.h"

#include <algorithm>

#include "engine/core/assert.h"
#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace orv {

void GameObjectTree::NoteChange(const GameObject& object) {
  if (Engine* engine = object.engine()) engine->NoteTreeChange();
}

void GameObjectTree::Reattach(GameObject& object, GameObject* parent, RootList* list, int index) {
  std::unique_ptr<GameObject> owned = object.DetachFromOwner();
  ORV_ASSERT(owned, "only an owned object can move");
  GameObject::AttachOwned(std::move(owned), parent, list, index);
}

void GameObjectTree::MoveRoots(RootList& from, RootList& into) {
  // The two lists must differ: attaching to the list being walked would disturb the loop.
  for (auto& root : from.roots) GameObject::AttachOwned(std::move(root), nullptr, &into, -1);
  from.roots.clear();
}

std::unique_ptr<GameObject> GameObjectTree::Detach(GameObject& object) {
  return object.DetachFromOwner();
}

void GameObjectTree::RunActivation(GameObject& object, bool wasActive) {
  object.RunActivation(wasActive);
}

void GameObjectTree::DestroyComponent(GameObject& object, Component* component) {
  auto& list = object.components_;
  auto it =
      std::find_if(list.begin(), list.end(), [component](auto& p) { return p.get() == component; });
  ORV_ASSERT(it != list.end(), "the component is not on this object");
  ORV_ASSERT(it != list.begin(), "the transform is never destroyed alone");
  // Held past the erase, so the destructor runs on return, once the list has no null entry left.
  std::unique_ptr<Component> owned = std::move(*it);
  list.erase(it);
}

const std::vector<std::unique_ptr<GameObject>>& GameObjectTree::Siblings(const GameObject& object) {
  return object.parent_ ? object.parent_->children_ : object.rootList()->roots;
}

}  // namespace orv
