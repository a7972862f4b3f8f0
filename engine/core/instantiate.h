// Instantiate: copies an object tree (a prefab template or a live object) with every component
// and reflected field. References that point inside the copied tree are remapped to the copy;
// references outside it stay. The copy is named "<name>(Clone)", becomes the last sibling, and
// its creation steps run before Instantiate returns.
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/game_object.h"

namespace orv {

class Transform;

// At the scene root: world position and rotation as given, the original's local scale.
GameObject* Instantiate(const GameObject* original, glm::vec3 position, float rotationDegrees);
// Under `parent` with the original's local values (keepWorld: the original's world pose).
GameObject* Instantiate(const GameObject* original, Transform* parent, bool keepWorld = false);
// At the scene root with the original's local values.
GameObject* Instantiate(const GameObject* original);

// Copies `original` into `list` as a dormant tree (no lifecycle); used by the above and by
// loaders that build templates.
GameObject* CloneInto(const GameObject* original, RootList& list);

}  // namespace orv
