/*
 * Copies an object tree in two passes: the first creates the objects and components and maps each
 * original to its copy, the second copies fields and uses that map to redirect references. The
 * copy is built in a temporary root list, then moved to its final place, posed, and only then
 * activated, so creation callbacks see the finished tree.
 */
#include "engine/core/instantiate.h"

#include <unordered_map>

#include "engine/core/assert.h"
#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/game_object_tree.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace orv {
namespace {

using CloneMap = std::unordered_map<const Object*, Object*>;

GameObject* CloneTree(const GameObject* src, GameObject* parent, RootList& list, CloneMap& map) {
  GameObject* copy = GameObject::CreateIn(list, src->name());
  if (parent) copy->transform()->SetParent(parent->transform(), false);
  copy->SetTag(src->tag());
  copy->SetActive(src->activeSelf());
  map[src] = copy;

  const auto& comps = src->components();
  // Entry 0 is the transform. A derived type has to be swapped in before ct is fetched below, or
  // ct and the map would refer to the replaced one.
  const TypeInfo& transformType = comps[0]->Type();
  if (&transformType != &Transform::StaticType() && transformType.create) {
    auto made = transformType.create();
    copy->ReplaceTransform(std::unique_ptr<Transform>(static_cast<Transform*>(made.release())));
  }
  const Transform* st = src->transform();
  Transform* ct = copy->transform();
  ct->SetLocalPosition(st->localPosition());
  ct->SetLocalRotation(st->localRotation());
  ct->SetLocalScale(st->localScale());
  map[st] = ct;

  for (std::size_t i = 1; i < comps.size(); ++i) {
    Component* c = copy->AddComponent(comps[i]->Type());
    // A component that cannot be made stays out of the map: its fields are skipped later, and
    // references to it keep pointing at the original.
    if (!c) {
      Log::Warning("scene: cannot copy component " + comps[i]->Type().name);
      continue;
    }
    c->SetEnabled(comps[i]->enabled());
    map[comps[i].get()] = c;
  }
  for (int i = 0; i < src->childCount(); ++i) CloneTree(src->child(i), copy, list, map);
  return copy;
}

// Needs the complete map, since a field on the root may refer to a deep child. Components are
// paired by lookup, not index, because a skipped one shifts the positions.
void CopyTreeFields(const GameObject* src, CloneMap& map, const RemapFn& remap) {
  for (auto& c : src->components()) {
    auto it = map.find(c.get());
    if (it != map.end()) CopyFields(*c, *static_cast<Component*>(it->second), remap);
  }
  for (int i = 0; i < src->childCount(); ++i) CopyTreeFields(src->child(i), map, remap);
}

// Builds the dormant copy and moves it into the world under `parent` (or at the scene root).
GameObject* Spawn(const GameObject* original, Transform* parent) {
  if (!original) return nullptr;
  Engine* engine = parent ? parent->gameObject()->engine() : Engine::Current();
  ORV_ASSERT(engine, "a copy is made in an engine: its parent's or the one at hand", nullptr);
  RootList staging{{}, false, "", engine};
  GameObject* copy = CloneInto(original, staging);
  copy->SetName(original->name() + "(Clone)");
  // The staging list dies with this function, so the copy must leave it here. A list is given only
  // when there is no parent.
  GameObjectTree::Reattach(*copy, parent ? parent->gameObject() : nullptr,
                           parent ? nullptr : &engine->sceneRoots());
  return copy;
}

}  // namespace

GameObject* CloneInto(const GameObject* original, RootList& list) {
  CloneMap map;
  GameObject* copy = CloneTree(original, nullptr, list, map);
  const RemapFn remap = [&map](Object* o) -> Object* {
    auto it = map.find(o);
    // Null and objects outside the tree are not in the map and pass through unchanged.
    return it == map.end() ? o : it->second;
  };
  CopyTreeFields(original, map, remap);
  return copy;
}

GameObject* Instantiate(const GameObject* original, glm::vec3 position, float rotationDegrees) {
  GameObject* copy = Spawn(original, nullptr);
  if (!copy) return nullptr;
  copy->transform()->SetPosition(position);
  copy->transform()->SetRotation(rotationDegrees);
  GameObjectTree::RunActivation(*copy, false);
  return copy;
}

GameObject* Instantiate(const GameObject* original, Transform* parent, bool keepWorld) {
  GameObject* copy = Spawn(original, parent);
  if (!copy) return nullptr;
  if (keepWorld && parent) {
    const Transform* t = original->transform();
    const glm::vec3 parentScale = parent->lossyScale();
    const glm::vec3 s = t->lossyScale();
    // Dividing by the parent's scale cancels it: a world scale of 6 under a parent of 2 needs a
    // local 3. Each parent axis must be non-zero.
    copy->transform()->SetLocalScale(
        glm::vec3(s.x / parentScale.x, s.y / parentScale.y, s.z / parentScale.z));
    copy->transform()->SetRotation(t->rotation());
    copy->transform()->SetPosition(t->position());
  }
  // The dormant copy was not active before, hence false; if it is still inactive in the hierarchy,
  // no callbacks run.
  GameObjectTree::RunActivation(*copy, false);
  return copy;
}

GameObject* Instantiate(const GameObject* original) {
  GameObject* copy = Spawn(original, nullptr);
  if (copy) GameObjectTree::RunActivation(*copy, false);
  return copy;
}

}  // namespace orv
