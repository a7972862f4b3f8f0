// UiKinds: which UI roles a component plays (graphic, canvas group, mask, layout source, ...).
// Found once per dynamic type with dynamic_cast and cached, so the per-frame walks over the UI
// test a bit instead of casting every component of every object.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace orv {

enum UiKind : std::uint32_t {
  UiKindGraphic = 1u << 0,
  UiKindCanvasGroup = 1u << 1,
  UiKindRectMask = 1u << 2,
  UiKindLayoutSource = 1u << 3,
  UiKindLayoutGroup = 1u << 4,
  UiKindSizeFitter = 1u << 5,
  UiKindOutline = 1u << 6,
  UiKindCanvas = 1u << 7,
  UiKindLayoutElement = 1u << 8,
  UiKindCanvasScaler = 1u << 9,
};

std::uint32_t UiKindsOf(const Component& component);

// The first enabled component of `kind` on the object (not the transform), as T; T must be the
// class (or a base) the kind stands for.
template <class T>
T* FirstOfKind(const GameObject* object, UiKind kind) {
  const auto& comps = object->components();
  for (std::size_t i = 1; i < comps.size(); ++i)
    if ((UiKindsOf(*comps[i]) & kind) && comps[i]->enabled())
      return static_cast<T*>(comps[i].get());
  return nullptr;
}

}  // namespace orv
