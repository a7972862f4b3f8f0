#include "engine/assets/scene_file.h"

#include <fstream>
#include <set>

#include "engine/assets/field_json.h"
#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace orv {

using nlohmann::json;

namespace {

bool contentFailed = false;

struct PendingFields {
  Component* component;
  const json* spec;
  std::string where;  // "object /Board/Circle1: component Circle"
};

void CheckKeys(const json& spec, const std::set<std::string>& allowed, const std::string& where) {
  for (auto& [key, value] : spec.items())
    if (!allowed.count(key)) throw ContentError(where + ": unknown key '" + key + "'");
}

void ApplyTransform(Transform* t, const json& spec, const std::string& where) {
  CheckKeys(spec, {"position", "rotation", "scale"}, where + ": transform");
  const FieldReadContext none;
  glm::vec3 v;
  float f;
  if (spec.contains("position")) {
    FieldFromJson(Field{"position", &v}, spec["position"], none);
    t->SetLocalPosition(v);
  }
  if (spec.contains("rotation")) {
    FieldFromJson(Field{"rotation", &f}, spec["rotation"], none);
    t->SetLocalRotation(f);
  }
  if (spec.contains("scale")) {
    v = glm::vec3(1);
    FieldFromJson(Field{"scale", &v}, spec["scale"], none);
    t->SetLocalScale(v);
  }
}

void BuildObject(const json& spec, RootList& list, GameObject* parent,
                 std::vector<PendingFields>& pending) {
  if (!spec.is_object()) throw ContentError("an object must be a JSON object, got " + spec.dump());
  const std::string name = spec.value("name", "GameObject");
  GameObject* go = GameObject::CreateIn(list, name);
  if (parent) go->transform()->SetParent(parent->transform(), false);
  const std::string where = "object " + go->Path();
  CheckKeys(spec, {"name", "tag", "active", "transform", "rect", "components", "children"}, where);
  if (spec.contains("tag")) go->SetTag(spec["tag"].get<std::string>());
  if (spec.contains("active")) go->SetActive(spec["active"].get<bool>());
  if (spec.contains("rect")) {
    TypeInfo* rect = TypeRegistry::Find("RectTransform");
    if (!rect || !rect->create) throw ContentError(where + ": UI objects need the UI module");
    auto made = rect->create();
    go->ReplaceTransform(std::unique_ptr<Transform>(static_cast<Transform*>(made.release())));
    pending.push_back(PendingFields{go->transform(), &spec["rect"], where + ": rect"});
  }
  if (spec.contains("transform")) ApplyTransform(go->transform(), spec["transform"], where);
  if (spec.contains("components")) {
    for (const json& c : spec["components"]) {
      const std::string type = c.value("type", "");
      TypeInfo* info = TypeRegistry::Find(type);
      if (!info || !info->create)
        throw ContentError(where + ": unknown component type '" + type + "'");
      Component* comp = go->AddComponent(*info);
      if (c.contains("enabled")) comp->SetEnabled(c["enabled"].get<bool>());
      pending.push_back(PendingFields{comp, &c, where + ": component " + type});
    }
  }
  if (spec.contains("children"))
    for (const json& child : spec["children"]) BuildObject(child, list, go, pending);
}

void ApplyFields(const PendingFields& p, const FieldReadContext& ctx) {
  FieldList fields;
  p.component->Reflect(fields);
  for (auto& [key, value] : p.spec->items()) {
    if (key == "type" || key == "enabled") continue;
    Field* f = fields.Find(key);
    if (!f) throw ContentError(p.where + ": unknown field '" + key + "'");
    try {
      FieldFromJson(*f, value, ctx);
    } catch (const ContentError& e) {
      throw ContentError(p.where + ": field '" + key + "': " + e.what());
    } catch (const json::exception& e) {
      throw ContentError(p.where + ": field '" + key + "': " + e.what());
    }
  }
}

}  // namespace

bool LoadObjectFile(const std::filesystem::path& file, std::string_view displayName,
                    RootList& into) {
  RootList staging{{}, false, into.templatePath};
  try {
    std::ifstream in(file);
    if (!in) throw ContentError("cannot open the file");
    const json doc = json::parse(in, nullptr, true, true);
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
      throw ContentError("expected {\"objects\": [...]}");
    std::vector<PendingFields> pending;
    for (const json& spec : doc["objects"]) BuildObject(spec, staging, nullptr, pending);
    FieldReadContext ctx;
    ctx.resolveLocal = [&staging](std::string_view path) {
      return GameObject::FindInRoots(staging.roots, path, true);
    };
    for (const PendingFields& p : pending) ApplyFields(p, ctx);
  } catch (const std::exception& e) {
    Log::Error("content: " + std::string(displayName) + ": " + e.what());
    contentFailed = true;
    return false;
  }
  while (!staging.roots.empty()) {
    GameObject* go = staging.roots.front().get();
    go->DetachFromOwner().release()->AttachTo(nullptr, &into);
  }
  return true;
}

Engine::SceneBuilder SceneFromFile(std::string resourcePath) {
  return [resourcePath](RootList& into) {
    auto file = Resources::ResolveFile(resourcePath, {".json"});
    if (!file) {
      Log::Error("content: scene " + resourcePath + " not found under " +
                 Resources::ContentRoot().string());
      contentFailed = true;
      return;
    }
    LoadObjectFile(*file, resourcePath + ".json", into);
  };
}

bool ContentFailed() { return contentFailed; }
void ClearContentFailure() { contentFailed = false; }

}  // namespace orv
