/*
 * Answers which UI roles a component has as a bit mask. UiKindsOf looks up the component's dynamic
 * type in a list and runs Classify, with its chain of casts, only on a miss. The list is shared by
 * all callers and has no lock, so calls must not overlap across threads.
 */
#include "engine/ui/ui_kinds.h"

#include <typeinfo>
#include <vector>

#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/outline.h"
#include "engine/ui/rect_mask.h"

namespace orv {

namespace {

struct Entry {
  const std::type_info* type;
  std::uint32_t kinds;
};

// The tests are independent, so roles add up: a UiImage is both a graphic and a layout source, 1 |
// 8 = 9. A new kind needs its own test here.
std::uint32_t Classify(const Component& c) {
  std::uint32_t k = 0;
  if (dynamic_cast<const Graphic*>(&c)) k |= UiKindGraphic;
  if (dynamic_cast<const CanvasGroup*>(&c)) k |= UiKindCanvasGroup;
  if (dynamic_cast<const RectMask*>(&c)) k |= UiKindRectMask;
  if (dynamic_cast<const LayoutSource*>(&c)) k |= UiKindLayoutSource;
  if (dynamic_cast<const LayoutGroup*>(&c)) k |= UiKindLayoutGroup;
  if (dynamic_cast<const ContentSizeFitter*>(&c)) k |= UiKindSizeFitter;
  if (dynamic_cast<const Outline*>(&c)) k |= UiKindOutline;
  if (dynamic_cast<const Canvas*>(&c)) k |= UiKindCanvas;
  if (dynamic_cast<const LayoutElement*>(&c)) k |= UiKindLayoutElement;
  if (dynamic_cast<const CanvasScaler*>(&c)) k |= UiKindCanvasScaler;
  return k;
}

}  // namespace

std::uint32_t UiKindsOf(const Component& component) {
  // A handful of types: a flat list beats hashing. Grows only when a new type shows up.
  static std::vector<Entry> cache;
  const std::type_info* type = &typeid(component);
  // Types are compared by address; a type seen under a second address would just get another entry
  // with the same kinds.
  for (const Entry& e : cache)
    if (e.type == type) return e.kinds;
  const std::uint32_t kinds = Classify(component);
  cache.push_back(Entry{type, kinds});
  return kinds;
}

}  // namespace orv
