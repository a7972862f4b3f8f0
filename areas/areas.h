// Areas: the catalogue of area records, loaded once per engine from its resource folder "Areas"
// and ordered by `order` (stable); it goes with the engine. Selection and unlocks are stored by
// `id` through SaveSystem. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "areas/area_data.h"

namespace orv {

class Areas {
 public:
  static const std::vector<std::shared_ptr<AreaData>>& All();
  static int CurrentIndex();
  static AreaData& Current();  // never missing: the fallback record when the catalogue is empty
  static bool IsUnlocked(int index);
  static void Unlock(int index);
  static int PointsBetween(int fromIndex, int toIndex);
  static bool Select(int index);

  // Drops the engine at hand's catalogue so the next access loads it again (content reloads).
  static void ResetForTests();
};

}  // namespace orv
