/*
 * Registers the row layout; the measuring and placing are inherited from LayoutGroup.
 */
#include "engine/ui/horizontal_layout_group.h"

namespace orv {

ORV_REGISTER_COMPONENT(HorizontalLayoutGroup)

}  // namespace orv
