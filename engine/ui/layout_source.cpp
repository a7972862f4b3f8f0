/*
 * Merges the enabled layout sources on one object into a single set of sizes for an axis, settling
 * each property separately.
 */
#include "engine/ui/layout_source.h"

#include <algorithm>
#include <climits>

#include "engine/core/component.h"
#include "engine/ui/ui_kinds.h"

namespace orv {

namespace {

// One property resolved over the object's sources: highest priority with a value, ties to the max.
struct Best {
  float value;
  int priority = INT_MIN;
  void Offer(float v, int p) {
    // Unset values drop out before priorities are compared, so an element that sets only a width
    // leaves the other properties to lower priorities.
    if (v < 0) return;
    if (p > priority) {
      value = v;
      priority = p;
    } else if (p == priority) {
      value = std::max(value, v);
    }
  }
};

}  // namespace

LayoutSizes LayoutSizesOf(const GameObject* object, RectAxis axis) {
  Best min{0}, preferred{0}, flexible{0};
  const auto& comps = object->components();
  for (std::size_t i = 1; i < comps.size(); ++i) {
    if (!(UiKindsOf(*comps[i]) & UiKindLayoutSource) || !comps[i]->enabled()) continue;
    const auto* source = dynamic_cast<const LayoutSource*>(comps[i].get());
    const int priority = source->LayoutPriority();
    min.Offer(source->MinSize(axis), priority);
    preferred.Offer(source->PreferredSize(axis), priority);
    flexible.Offer(source->FlexibleSize(axis), priority);
  }
  // A min of 50 lifts a preferred of 30 to 50, so layout can interpolate upwards from min to
  // preferred.
  return LayoutSizes{min.value, std::max(min.value, preferred.value), flexible.value};
}

}  // namespace orv
