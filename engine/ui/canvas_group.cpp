#include "engine/ui/canvas_group.h"

namespace orv {

ORV_REGISTER_COMPONENT(CanvasGroup)

void CanvasGroup::Reflect(FieldList& f) {
  f.Add("alpha", alpha);
  f.Add("interactable", interactable);
  f.Add("blocksRaycasts", blocksRaycasts);
  f.Add("ignoreParentGroups", ignoreParentGroups);
}

bool CanvasGroup::AllowsInteraction(const GameObject* object) {
  for (const GameObject* go = object; go; go = go->parent()) {
    for (const auto& c : go->components()) {
      const auto* group = dynamic_cast<const CanvasGroup*>(c.get());
      if (!group || !group->enabled()) continue;
      if (!group->interactable) return false;
      if (group->ignoreParentGroups) return true;
    }
  }
  return true;
}

}  // namespace orv
