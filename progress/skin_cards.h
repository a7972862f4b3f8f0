// SkinCards: the skins panel shows which skin is selected. Each card has a mark object, active
// only on the selected skin's card; the cards' buttons call Refresh after the shop has run.
// A stored selection outside the list marks the nearest end, as the shop reads it.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace orv {

class SkinCards : public Component {
  ORV_COMPONENT(SkinCards)

 public:
  std::vector<Ref<GameObject>> selectedMarks;  // mark of skin i

  void Reflect(FieldList& f) override;
  void Start() override;
  void Refresh();
};

}  // namespace orv
