// GameObjectTree: the engine's own surgery on the object tree. Objects move between a parent's
// children and a root list only through here, and activation steps follow a move. Engine modules
// only (the dependency rules keep the game out): game code moves objects with
// Transform::SetParent, Instantiate, DontDestroyOnLoad and Destroy.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace orv {

class Component;
class GameObject;
struct RootList;

class GameObjectTree {
 public:
  // Moves `object` from its owner (parent or root list) to the children of `parent`, or to the
  // roots of `list` when `parent` is null, at `index` (-1 or past the end: last). No lifecycle
  // runs; follow with RunActivation.
  static void Reattach(GameObject& object, GameObject* parent, RootList* list, int index = -1);
  // Moves every root of `from` to the end of `into`, in order, each in constant time.
  static void MoveRoots(RootList& from, RootList& into);
  // Takes `object` out of its owner; the caller owns it from then on (null if it had none).
  static std::unique_ptr<GameObject> Detach(GameObject& object);
  // Awake / OnEnable or OnDisable down the tree when activeInHierarchy now differs from
  // `wasActive`.
  static void RunActivation(GameObject& object, bool wasActive);
  // Frees one component at once, without callbacks (the engine has delivered them).
  static void DestroyComponent(GameObject& object, Component* component);
  // The list that owns `object`: its parent's children or its root list's roots.
  static const std::vector<std::unique_ptr<GameObject>>& Siblings(const GameObject& object);

  // Counts, in `object`'s engine, a change that can alter which components the frame walk
  // collects or their order: objects added, moved, activated or freed; components added or
  // freed; OnEnable / OnDisable delivered. An engine whose count is unchanged keeps its collected
  // list. Objects of no engine (templates made without one) count nowhere.
  static void NoteChange(const GameObject& object);
};

}  // namespace orv
