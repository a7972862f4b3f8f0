// StateList: a component's run-time state for tools (the console's `get`, bots, tests): named
// values that are not editor-set fields, such as counters, flags held in statics or the size of
// a pool. A component fills it on request in DescribeState; nothing else reads it, so it costs
// nothing while the game runs.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include <glm/vec2.hpp>

namespace orv {

class StateList;

// One value: a flag, a whole number, a number, a text, a 2D vector, a list of texts, or a list
// of nested records (one per card, per voice, ...).
using StateValue = std::variant<bool, long long, double, std::string, glm::vec2,
                                std::vector<std::string>, std::vector<StateList>>;

struct StateEntry {
  std::string name;
  StateValue value;
};

class StateList {
 public:
  std::vector<StateEntry> entries;

  template <class T>
  StateList& Add(std::string name, const T& value) {
    if constexpr (std::is_same_v<T, bool>)
      Put(std::move(name), value);
    else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>)
      Put(std::move(name), static_cast<long long>(value));
    else if constexpr (std::is_floating_point_v<T>)
      Put(std::move(name), static_cast<double>(value));
    else if constexpr (std::is_convertible_v<const T&, std::string_view>)
      Put(std::move(name), std::string(std::string_view(value)));
    else if constexpr (std::is_same_v<T, glm::ivec2>)
      Put(std::move(name), glm::vec2(value));
    else
      Put(std::move(name), StateValue{value});
    return *this;
  }

  // A list of nested records under `name`; fill the returned vector.
  std::vector<StateList>& AddList(std::string name);

  const StateEntry* Find(std::string_view name) const;

 private:
  void Put(std::string name, StateValue value) {
    entries.push_back(StateEntry{std::move(name), std::move(value)});
  }
};

}  // namespace orv
