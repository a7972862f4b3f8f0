// CanvasGroup: fades and gates a subtree of the UI. Alpha multiplies through nested groups;
// interactable false disables every button below; blocksRaycasts false lets taps pass through
// the subtree's graphics (alpha is never consulted: a group at alpha 0 still blocks).
// ignoreParentGroups starts the product afresh at this group.
#pragma once

#include "engine/core/component.h"

namespace orv {

class CanvasGroup : public Component {
  ORV_COMPONENT(CanvasGroup)

 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  void Reflect(FieldList& f) override;

  // Whether buttons at `object` may be used: no enabled group on it or above it says no.
  static bool AllowsInteraction(const GameObject* object);
};

}  // namespace orv
