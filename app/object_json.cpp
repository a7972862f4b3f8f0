#include "app/object_json.h"

#include "engine/assets/field_json.h"
#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace orv {

using nlohmann::json;

namespace {
json Vec3(glm::vec3 v) { return json::array({v.x, v.y, v.z}); }
}  // namespace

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
  return out;
}

Component* FindComponentByName(const GameObject& object, std::string_view type) {
  const TypeInfo* info = TypeRegistry::Find(type);
  return info ? object.GetComponent(*info) : nullptr;
}

}  // namespace orv
