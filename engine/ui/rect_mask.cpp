#include "engine/ui/rect_mask.h"

namespace orv {}  // namespace orv
