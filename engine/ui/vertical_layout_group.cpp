#include "engine/ui/vertical_layout_group.h"

namespace orv {}  // namespace orv
