#include "areas/area_selector_ui.h"

namespace orv {

ORV_REGISTER_COMPONENT(AreaSelectorUI)

}  // namespace orv
