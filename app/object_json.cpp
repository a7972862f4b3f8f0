/*
 * Reads scene objects at the moment of the call and lays their values out as JSON. An object names
 * its components and children without opening them, so a caller finds a component by type name and
 * describes it with a second call. Run-time state passes through two functions that call each
 * other, which is how nested lists are followed to any depth.
 */
#include "app/object_json.h"

#include "engine/assets/field_json.h"
#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace orv {

using nlohmann::json;

namespace {
json Vec3(glm::vec3 v) { return json::array({v.x, v.y, v.z}); }

json StateValueToJson(const StateValue& value) {
  return std::visit(
      [](const auto& v) -> json {
        using V = std::decay_t<decltype(v)>;
        // Vectors and nested lists need their own branches; other kinds go straight to the json
        // constructor, so a new kind of state value compiles only if that library can convert it.
        if constexpr (std::is_same_v<V, glm::vec2>)
          return json::array({v.x, v.y});
        else if constexpr (std::is_same_v<V, std::vector<StateList>>) {
          json out = json::array();
          for (const StateList& item : v) out.push_back(StateToJson(item));
          return out;
        } else
          return json(v);
      },
      value);
}
}  // namespace

json StateToJson(const StateList& state) {
  json out = json::object();
  // Entries that share a name overwrite one another, and the last one stays.
  for (const StateEntry& e : state.entries) out[e.name] = StateValueToJson(e.value);
  return out;
}

json ObjectToJson(const GameObject& object) {
  const Transform* t = object.transform();
  json components = json::array();
  for (auto& c : object.components()) components.push_back(c->Type().name);
  json children = json::array();
  for (int i = 0; i < object.childCount(); ++i) children.push_back(object.child(i)->name());
  return json{{"name", object.name()},
              {"tag", object.tag()},
              {"active", object.activeSelf()},
              {"activeInHierarchy", object.activeInHierarchy()},
              {"transform",
               {{"position", Vec3(t->localPosition())},
                {"rotation", t->localRotation()},
                {"scale", Vec3(t->localScale())},
                {"worldPosition", Vec3(t->position())},
                {"worldRotation", t->rotation()}}},
              {"components", components},
              {"children", children}};
}

json ComponentToJson(Component& component) {
  json out{{"type", component.Type().name}, {"enabled", component.enabled()}};
  FieldList fields;
  component.Reflect(fields);
  for (const Field& f : fields.fields) out[f.name] = FieldToJson(f);
  StateList state;
  component.DescribeState(state);
  if (!state.entries.empty()) out["state"] = StateToJson(state);
  return out;
}

Component* FindComponentByName(const GameObject& object, std::string_view type) {
  // A name the registry does not know ends here with null, before the object is searched.
  const TypeInfo* info = TypeRegistry::Find(type);
  return info ? object.GetComponent(*info) : nullptr;
}

}  // namespace orv
