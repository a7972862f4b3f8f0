// AreaSelectorUI: the star-map area selector (button and panel). The theme host adds it to its
// own object; its body arrives with the selector itself.
#pragma once

#include "engine/core/component.h"

namespace orv {

class AreaSelectorUI : public Component {
  ORV_COMPONENT(AreaSelectorUI)
};

}  // namespace orv
