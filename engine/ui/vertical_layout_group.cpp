#include "engine/ui/vertical_layout_group.h"

namespace orv {

ORV_REGISTER_COMPONENT(VerticalLayoutGroup)

}  // namespace orv
