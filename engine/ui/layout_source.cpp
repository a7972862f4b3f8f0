#include "engine/ui/layout_source.h"

#include <algorithm>
#include <climits>

#include "engine/core/component.h"

namespace orv {

namespace {

template <class Get>
float Resolve(const GameObject* object, Get get, float fallback) {
  float best = fallback;
  int bestPriority = INT_MIN;
  for (const auto& c : object->components()) {
    const auto* source = dynamic_cast<const LayoutSource*>(c.get());
    if (!source || !c->enabled()) continue;
    const float value = get(*source);
    if (value < 0) continue;
    const int priority = source->LayoutPriority();
    if (priority > bestPriority) {
      best = value;
      bestPriority = priority;
    } else if (priority == bestPriority) {
      best = std::max(best, value);
    }
  }
  return best;
}

}  // namespace

LayoutSizes LayoutSizesOf(const GameObject* object, RectAxis axis) {
  LayoutSizes s;
  s.min = Resolve(object, [axis](const LayoutSource& l) { return l.MinSize(axis); }, 0);
  s.preferred = std::max(s.min, Resolve(object, [axis](const LayoutSource& l) { return l.PreferredSize(axis); }, 0));
  s.flexible = Resolve(object, [axis](const LayoutSource& l) { return l.FlexibleSize(axis); }, 0);
  return s;
}

}  // namespace orv
