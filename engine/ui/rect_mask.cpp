#include "engine/ui/rect_mask.h"

namespace orv {

ORV_REGISTER_COMPONENT(RectMask)

}  // namespace orv
