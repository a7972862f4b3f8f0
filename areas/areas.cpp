/*
 * Answers which areas exist, which one is selected and which are unlocked. Each query goes through
 * All, which loads and sorts the records on first use, while selection and unlocks are read from
 * and written to SaveSystem. Those are keyed by id, so reordering the content does not shift them.
 * The first area needs no unlock and is the one that invalid selections fall back to.
 */
#include "areas/areas.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/assets/resources.h"
#include "engine/core/engine.h"
#include "progress/save_system.h"

namespace orv {
namespace {

// The catalogue of one engine (read from its content folder).
struct Catalogue {
  std::vector<std::shared_ptr<AreaData>> all;
  std::shared_ptr<AreaData> fallback;
};

// The engine at hand's catalogue; one standalone catalogue while no engine is alive.
Catalogue& AtHand() {
  if (Engine* engine = Engine::Current()) return engine->services().GetOrAdd<Catalogue>();
  static Catalogue standalone;
  return standalone;
}

}  // namespace

const std::vector<std::shared_ptr<AreaData>>& Areas::All() {
  auto& all = AtHand().all;
  if (!all.empty()) return all;
  // An empty folder is looked at again on every access.
  all = Resources::LoadAll<AreaData>("Areas");
  std::stable_sort(all.begin(), all.end(),
                   [](const auto& a, const auto& b) { return a->order < b->order; });
  return all;
}

// Returns 0 for an unknown or still locked selection, without rewriting the save, and also for an
// empty catalogue, so check the list before indexing with it.
int Areas::CurrentIndex() {
  const auto& list = All();
  const std::string selected = SaveSystem::SelectedArea();
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i]->id != selected) continue;
    return IsUnlocked(static_cast<int>(i)) ? static_cast<int>(i) : 0;
  }
  return 0;
}

AreaData& Areas::Current() {
  const auto& list = All();
  if (!list.empty()) return *list[static_cast<std::size_t>(CurrentIndex())];
  auto& fallback = AtHand().fallback;
  if (!fallback) fallback = std::make_shared<AreaData>();
  return *fallback;
}

// Zero and negative indices count as unlocked, even with an empty catalogue; only indices past the
// end are refused.
bool Areas::IsUnlocked(int index) {
  if (index <= 0) return true;
  const auto& list = All();
  if (index >= static_cast<int>(list.size())) return false;
  return SaveSystem::IsAreaUnlocked(list[static_cast<std::size_t>(index)]->id);
}

void Areas::Unlock(int index) {
  const auto& list = All();
  if (index <= 0 || index >= static_cast<int>(list.size())) return;
  SaveSystem::UnlockArea(list[static_cast<std::size_t>(index)]->id);
}

// Required scores of 50 and 120 give 70; equal or descending ones give 1, so a step costs at least
// one point.
int Areas::PointsBetween(int fromIndex, int toIndex) {
  const auto& list = All();
  const auto n = static_cast<int>(list.size());
  if (fromIndex < 0 || toIndex < 0 || fromIndex >= n || toIndex >= n)
    return 1;  // callers pass valid ones
  // In 64 bits, so extreme journey scores in content cannot overflow.
  const std::int64_t points = std::int64_t{list[static_cast<std::size_t>(toIndex)]->requiredScore} -
                              list[static_cast<std::size_t>(fromIndex)]->requiredScore;
  return static_cast<int>(std::clamp<std::int64_t>(points, 1, std::numeric_limits<int>::max()));
}

bool Areas::Select(int index) {
  if (!IsUnlocked(index)) return false;
  const auto& list = All();
  // Still needed after the unlock test, which lets negative indices and an empty list through.
  if (index < 0 || index >= static_cast<int>(list.size())) return false;
  SaveSystem::SetSelectedArea(list[static_cast<std::size_t>(index)]->id);
  return true;
}

void Areas::ResetForTests() { AtHand() = Catalogue{}; }

}  // namespace orv
