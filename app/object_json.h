// Scene objects and components as JSON, for the console's `get`, `find-type` and tests.
#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

namespace orv {

class Component;
class GameObject;
class StateList;

// {"name", "tag", "active", "activeInHierarchy", "transform": {...}, "components", "children"}
nlohmann::json ObjectToJson(const GameObject& object);
// {"type", "enabled", <every reflected field>, "state": {<run-time state>}}; "state" only when
// the component describes some.
nlohmann::json ComponentToJson(Component& component);
nlohmann::json StateToJson(const StateList& state);
// The first component of that type name (or a subclass of it), null when none.
Component* FindComponentByName(const GameObject& object, std::string_view type);

}  // namespace orv
