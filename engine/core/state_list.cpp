/*
 * Appends and finds named state entries; fill the list AddList returns before adding more, since
 * growth of entries moves it.
 */
#include "engine/core/state_list.h"

namespace orv {

std::vector<StateList>& StateList::AddList(std::string name) {
  Put(std::move(name), std::vector<StateList>{});
  return std::get<std::vector<StateList>>(entries.back().value);
}

const StateEntry* StateList::Find(std::string_view name) const {
  for (const StateEntry& e : entries)
    if (e.name == name) return &e;
  return nullptr;
}

}  // namespace orv
