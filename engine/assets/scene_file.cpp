/*
 * Builds the object tree of a scene or prefab file in two passes. The first creates every object
 * and component from the parsed JSON and notes which fields are still to be set; the second sets
 * them, when each object a field may refer to exists. Both work on a staging list, whose roots
 * move to the caller's list only after everything succeeded. Errors travel as exceptions up to
 * LoadObjectFile, which logs them and marks the engine's content as failed.
 */
#include "engine/assets/scene_file.h"

#include <fstream>
#include <set>
#include <unordered_map>

#include "engine/assets/content_limits.h"
#include "engine/assets/field_json.h"
#include "engine/assets/resources.h"
#include "engine/core/game_object_tree.h"
#include "engine/core/log.h"
#include "engine/core/main_thread.h"
#include "engine/core/transform.h"

namespace orv {

using nlohmann::json;

namespace {

// Fields to set in the second pass. `spec` points into the parsed document and `component` into
// the staged objects, so both must outlive the list.
struct PendingFields {
  Component* component;
  const json* spec;
  std::string where;  // "object /Board/Circle1: component Circle"
};

void CheckKeys(const json& spec, const std::set<std::string>& allowed, const std::string& where) {
  for (auto& [key, value] : spec.items())
    if (!allowed.count(key)) throw ContentError(where + ": unknown key '" + key + "'");
}

// Sets only the values the file names; the others stay as the transform has them.
void ApplyTransform(Transform* t, const json& spec, const std::string& where) {
  CheckKeys(spec, {"position", "rotation", "scale"}, where + ": transform");
  const FieldReadContext none;
  // A bad value names the object and the field, as a component's fields do.
  auto read = [&](const char* key, auto* into) {
    try {
      FieldFromJson(Field{key, into}, spec[key], none);
    } catch (const std::exception& e) {
      throw ContentError(where + ": transform: field '" + key + "': " + e.what());
    }
  };
  glm::vec3 v;
  float f;
  if (spec.contains("position")) {
    read("position", &v);
    t->SetLocalPosition(v);
  }
  if (spec.contains("rotation")) {
    read("rotation", &f);
    t->SetLocalRotation(f);
  }
  if (spec.contains("scale")) {
    // `v` may still hold the position read above; starting from 1 keeps that out of the scale.
    v = glm::vec3(1);
    read("scale", &v);
    t->SetLocalScale(v);
  }
}

// One object of the file and where it goes. `where` is the object's path as the error messages
// name it ("/Board/Circle1", "[k]" for the k-th of a name among its siblings).
struct BuildItem {
  const json* spec;
  GameObject* parent;
  std::string parentPath;
  int depth;
};

// Builds one object and returns it; its children are left to the caller.
GameObject* BuildObject(const json& spec, RootList& list, GameObject* parent,
                        const std::string& path, std::vector<PendingFields>& pending) {
  const std::string where = "object " + path;
  if (!spec.is_object())
    throw ContentError(where + ": an object must be a JSON object, got " + JsonExcerpt(spec));
  CheckKeys(spec, {"name", "tag", "active", "transform", "rect", "components", "children"}, where);
  GameObject* go = GameObject::CreateIn(list, spec.value("name", "GameObject"));
  if (parent) go->transform()->SetParent(parent->transform(), false);
  if (spec.contains("tag")) go->SetTag(spec["tag"].get<std::string>());
  if (spec.contains("active")) go->SetActive(spec["active"].get<bool>());
  // The replacement comes before "transform" is applied and before the pointer is noted for the
  // second pass; otherwise both would go to the transform being replaced.
  if (spec.contains("rect")) {
    TypeInfo* rect = TypeRegistry::Find("RectTransform");
    if (!rect || !rect->create) throw ContentError(where + ": UI objects need the UI module");
    auto made = rect->create();
    go->ReplaceTransform(std::unique_ptr<Transform>(static_cast<Transform*>(made.release())));
    pending.push_back(PendingFields{go->transform(), &spec["rect"], where + ": rect"});
  }
  if (spec.contains("transform")) ApplyTransform(go->transform(), spec["transform"], where);
  if (spec.contains("components")) {
    if (!spec["components"].is_array()) throw ContentError(where + ": components must be a list");
    for (const json& c : spec["components"]) {
      if (!c.is_object()) throw ContentError(where + ": a component must be a JSON object");
      const std::string type = c.value("type", "");
      TypeInfo* info = TypeRegistry::Find(type);
      if (!info || !info->create)
        throw ContentError(where + ": unknown component type '" + type + "'");
      Component* comp = go->AddComponent(*info);
      // Set here, not with the fields: ApplyFields skips "enabled" and "type", which are no fields
      // of the component.
      if (c.contains("enabled")) comp->SetEnabled(c["enabled"].get<bool>());
      // The fields wait because they may refer to an object further down the file, which does not
      // exist yet.
      pending.push_back(PendingFields{comp, &c, where + ": component " + type});
    }
  }
  return go;
}

// Builds every object of the file in file order (each object before its children), with an
// explicit stack: however deep a file nests, the loader's own stack stays flat. Paths are made
// here rather than asked of each object, which would cost a walk over its siblings each time.
void BuildObjects(const json& objects, RootList& list, std::vector<PendingFields>& pending) {
  std::vector<BuildItem> stack;
  auto pushChildren = [&](const json& children, GameObject* parent, const std::string& path,
                          int depth) {
    if (!children.is_array()) throw ContentError("object " + path + ": children must be a list");
    // Pushed last to first, so the first child is popped first. Children also land above their
    // parent's remaining siblings: for A (with child B) and C the order is A, B, C.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
      stack.push_back(BuildItem{&*it, parent, path, depth});
  };
  pushChildren(objects, nullptr, "", 1);
  // How many siblings of each name came before, per parent (nullptr: the file's roots).
  std::unordered_map<const GameObject*, std::unordered_map<std::string, int>> seen;
  while (!stack.empty()) {
    // Moved out before the pop, since pushing the children below may reallocate the stack.
    BuildItem item = std::move(stack.back());
    stack.pop_back();
    const json& spec = *item.spec;
    // Tolerates an entry that is no object, so that it still gets a path and BuildObject can name
    // it in its error.
    const std::string name = spec.is_object() && spec.contains("name") && spec["name"].is_string()
                                 ? spec["name"].get<std::string>()
                                 : "GameObject";
    // Three siblings named "Circle" under "/Board" get 0, 1 and 2, hence the paths
    // "/Board/Circle", "/Board/Circle[1]" and "/Board/Circle[2]".
    const int index = seen[item.parent][name]++;
    std::string path = item.parentPath + "/" + name;
    if (index > 0) path += "[" + std::to_string(index) + "]";
    // Roots count as depth 1, so exactly MaxObjectDepth levels are allowed. The path is cut to 120
    // characters because a deeply nested file makes it very long.
    if (item.depth > MaxObjectDepth)
      throw ContentError("object " + path.substr(0, 120) + (path.size() > 120 ? "..." : "") +
                         ": objects nested deeper than " + std::to_string(MaxObjectDepth) +
                         " levels");
    GameObject* go = BuildObject(spec, list, item.parent, path, pending);
    // Safe to query as an object: BuildObject has thrown for anything else.
    if (spec.contains("children")) pushChildren(spec["children"], go, path, item.depth + 1);
  }
}

void ApplyFields(const PendingFields& p, const FieldReadContext& ctx) {
  FieldList fields;
  // Lists the component's own fields by name, each bound to its storage, so reading a value into a
  // list entry sets the component.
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
  // Takes the template path and engine of `into`, so objects are created under the same settings
  // as if built there. On an error it is destroyed with whatever was built, and `into` stays
  // untouched.
  RootList staging{{}, false, into.templatePath, into.engine};
  try {
    std::ifstream in(file);
    if (!in) throw ContentError("cannot open the file");
    // Declared before `pending`, which points into it, and kept until the second pass is done.
    const json doc = ParseContentJson(in);
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
      throw ContentError("expected {\"objects\": [...]}");
    std::vector<PendingFields> pending;
    BuildObjects(doc["objects"], staging, pending);
    FieldReadContext ctx;
    // Local references are looked up among this file's objects only, not among those already in
    // `into`.
    ctx.resolveLocal = [&staging](std::string_view path) {
      return GameObject::FindInRoots(staging.roots, path, true);
    };
    for (const PendingFields& p : pending) ApplyFields(p, ctx);
  } catch (const std::exception& e) {
    ReportContentFailure(std::string(displayName) + ": " + e.what());
    return false;
  }
  // Nothing after this can fail the load, so `into` receives all of the file's roots or none.
  GameObjectTree::MoveRoots(staging, into);
  return true;
}

Engine::SceneBuilder SceneFromFile(std::string resourcePath) {
  return [resourcePath](RootList& into) {
    // Resolved each time the scene is built, not when the builder is made, so the content root of
    // that moment counts.
    auto file = Resources::ResolveFile(resourcePath, {".json"});
    if (!file) {
      ReportContentFailure("scene " + resourcePath + " not found under " +
                           Resources::ContentRoot().string());
      return;
    }
    LoadObjectFile(*file, resourcePath + ".json", into);
  };
}

void ReportContentFailure(std::string_view message) {
  ORV_MAIN_THREAD_ONLY();
  Log::Error("content: " + std::string(message));
  // Goes to the engine at hand, or to the standalone resources without one, and stays set until
  // ClearContentFailure; later successful loads do not reset it.
  Resources::AtHand().contentFailed = true;
}

bool ContentFailed() { return Resources::AtHand().contentFailed; }
void ClearContentFailure() { Resources::AtHand().contentFailed = false; }

}  // namespace orv
