/*
 * Switches on the mark of the stored selected skin and switches the others off, at start and again
 * on each Refresh; marks whose reference yields no object are skipped.
 */
#include "progress/skin_cards.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "progress/save_system.h"

namespace orv {

void SkinCards::Reflect(FieldList& f) { f.Add("selectedMarks", selectedMarks); }

void SkinCards::Start() { Refresh(); }

void SkinCards::Refresh() {
  // An empty list would make last -1, and std::clamp needs its lower bound not to exceed the
  // upper.
  if (selectedMarks.empty()) return;
  const int last = static_cast<int>(selectedMarks.size()) - 1;
  const int selected = std::clamp(SaveSystem::SelectedSkin(), 0, last);
  for (int i = 0; i <= last; ++i)
    if (GameObject* mark = selectedMarks[static_cast<std::size_t>(i)].Get())
      mark->SetActive(i == selected);
}

}  // namespace orv
