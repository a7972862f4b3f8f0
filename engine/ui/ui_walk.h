// WalkUi: visits a canvas subtree in draw order (depth-first, parents before children, siblings
// in order), skipping inactive objects, and hands each object the state its ancestors give it:
// the product of canvas-group alphas, whether taps may hit it, and the clip rect of the masks
// above it (screen pixels). The renderer and the raycaster share it, so what is drawn on top is
// what is hit.
#pragma once

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/ui_kinds.h"

namespace orv {

struct UiNodeState {
  float alpha = 1;
  bool blocksRaycasts = true;
  bool clipped = false;
  UiRect clip;  // screen pixels, when clipped
};

inline UiRect IntersectRects(const UiRect& a, const UiRect& b) {
  const glm::vec2 lo = glm::max(a.min, b.min);
  const glm::vec2 hi = glm::max(lo, glm::min(a.max(), b.max()));
  return UiRect{lo, hi - lo};
}

inline bool RectsOverlap(const UiRect& a, const UiRect& b) {
  return a.min.x < b.max().x && b.min.x < a.max().x && a.min.y < b.max().y && b.min.y < a.max().y;
}

// The first enabled graphic on the object.
inline Graphic* GraphicOn(const GameObject* go) { return FirstOfKind<Graphic>(go, UiKindGraphic); }

template <class Visit>
void WalkUi(GameObject* go, const UiNodeState& above, Visit& visit) {
  if (!go->activeSelf()) return;
  UiNodeState s = above;
  const auto& comps = go->components();
  for (std::size_t i = 1; i < comps.size(); ++i) {
    const Component* c = comps[i].get();
    const std::uint32_t kinds = UiKindsOf(*c);
    if (!(kinds & (UiKindCanvasGroup | UiKindRectMask)) || !c->enabled()) continue;
    if (kinds & UiKindCanvasGroup) {
      const auto* group = static_cast<const CanvasGroup*>(c);
      if (group->ignoreParentGroups) {
        s.alpha = group->alpha;
        s.blocksRaycasts = group->blocksRaycasts;
      } else {
        s.alpha *= group->alpha;
        s.blocksRaycasts = s.blocksRaycasts && group->blocksRaycasts;
      }
    } else if (const RectTransform* rt = RectTransform::Of(go->transform())) {
      const UiRect bounds = rt->WorldBounds();
      s.clip = s.clipped ? IntersectRects(s.clip, bounds) : bounds;
      s.clipped = true;
    }
  }
  visit(go, s);
  for (int i = 0; i < go->childCount(); ++i) WalkUi(go->child(i), s, visit);
}

}  // namespace orv
