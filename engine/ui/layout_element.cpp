/*
 * Exposes the size overrides as fields and answers for a parent group whether an object is left
 * out.
 */
#include "engine/ui/layout_element.h"

#include "engine/ui/ui_kinds.h"

namespace orv {

void LayoutElement::Reflect(FieldList& f) {
  f.Add("ignoreLayout", ignoreLayout);
  f.Add("minWidth", minWidth);
  f.Add("minHeight", minHeight);
  f.Add("preferredWidth", preferredWidth);
  f.Add("preferredHeight", preferredHeight);
  f.Add("flexibleWidth", flexibleWidth);
  f.Add("flexibleHeight", flexibleHeight);
  f.Add("layoutPriority", layoutPriority);
}

bool LayoutElement::Ignores(const GameObject* object) {
  // One enabled element with ignoreLayout is enough. The kind bit is tested first because
  // static_cast checks nothing itself.
  for (const auto& c : object->components())
    if ((UiKindsOf(*c) & UiKindLayoutElement) && c->enabled() &&
        static_cast<const LayoutElement*>(c.get())->ignoreLayout)
      return true;
  return false;
}

}  // namespace orv
