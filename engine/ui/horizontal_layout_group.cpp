#include "engine/ui/horizontal_layout_group.h"

namespace orv {}  // namespace orv
