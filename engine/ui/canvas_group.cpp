/*
 * Decides whether the UI at an object may be used by walking from it up through its parents until
 * a group settles the answer.
 */
#include "engine/ui/canvas_group.h"

#include "engine/ui/ui_kinds.h"

namespace orv {

void CanvasGroup::Reflect(FieldList& f) {
  f.Add("alpha", alpha);
  f.Add("interactable", interactable);
  f.Add("blocksRaycasts", blocksRaycasts);
  f.Add("ignoreParentGroups", ignoreParentGroups);
}

bool CanvasGroup::AllowsInteraction(const GameObject* object) {
  for (const GameObject* go = object; go; go = go->parent()) {
    for (const auto& c : go->components()) {
      if (!(UiKindsOf(*c) & UiKindCanvasGroup) || !c->enabled()) continue;
      const auto* group = static_cast<const CanvasGroup*>(c.get());
      if (!group->interactable) return false;
      // Tested after interactable, so a group that ignores its parents can still refuse for
      // itself.
      if (group->ignoreParentGroups) return true;
    }
  }
  return true;
}

}  // namespace orv
