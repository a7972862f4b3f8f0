/*
 * Converts reflected fields from and to JSON. A field's value is a variant of pointers and small
 * descriptors, and std::visit picks the matching overload of Reader or Writer, which works
 * directly on the member behind it. Reading problems are thrown as ContentError through Fail, and
 * numeric bounds are checked once the value is stored. The read context decides whether object
 * references are allowed, how local paths resolve and whether assets load at once or are deferred.
 */
#include "engine/assets/field_json.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <sstream>

#include "engine/assets/content_limits.h"
#include "engine/assets/prefab.h"
#include "engine/assets/resources.h"
#include "engine/core/event.h"
#include "engine/core/transform.h"

namespace orv {

using nlohmann::json;

// ======================================================================== colours

bool ParseHexColor(std::string_view text, Color& out) {
  // The output is assigned only after every digit has parsed, so a false result leaves it
  // untouched.
  if (text.empty() || text.front() != '#') return false;
  text.remove_prefix(1);
  if (text.size() != 6 && text.size() != 8) return false;
  float channels[4] = {0, 0, 0, 1};
  for (std::size_t i = 0; i < text.size() / 2; ++i) {
    int value = 0;
    for (std::size_t k = 0; k < 2; ++k) {
      const char ch = text[i * 2 + k];
      int digit = (ch >= '0' && ch <= '9')   ? ch - '0'
                  : (ch >= 'a' && ch <= 'f') ? ch - 'a' + 10
                  : (ch >= 'A' && ch <= 'F') ? ch - 'A' + 10
                                             : -1;
      if (digit < 0) return false;
      value = value * 16 + digit;
    }
    // "#FF8000" gives 1, 128/255 (about 0.502) and 0; with six digits the alpha keeps its initial
    // 1.
    channels[i] = static_cast<float>(value) / 255.0f;
  }
  out = Color(channels[0], channels[1], channels[2], channels[3]);
  return true;
}

// The result has no leading '#', which ParseHexColor requires. Alpha is left out when it rounds to
// 255. Channels are clamped to 0..1 first, so each one fits two digits.
std::string ColorToHex(const Color& c) {
  auto byte = [](float v) {
    return static_cast<int>(std::nearbyint(std::fmin(1.0f, std::fmax(0.0f, v)) * 255.0f));
  };
  char buf[12];
  if (byte(c.a) == 255)
    std::snprintf(buf, sizeof buf, "%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b));
  else
    std::snprintf(buf, sizeof buf, "%02X%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
  return buf;
}

namespace {

// ======================================================================== reading

[[noreturn]] void Fail(const std::string& what) { throw ContentError(what); }

// Numbers must fit the field: no silent wrap of an integer, no float overflowing to infinity.
float Number(const json& v) {
  if (!v.is_number()) Fail("expected a number, got " + JsonExcerpt(v));
  const double d = v.get<double>();
  // The range is tested on the double, before the cast: 1e39 is finite there but has no float
  // value.
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
    Fail(JsonExcerpt(v) + " is out of range for a 32-bit float");
  return static_cast<float>(d);
}

int Integer(const json& v) {
  if (!v.is_number_integer()) Fail("expected an integer, got " + JsonExcerpt(v));
  // The parser stores non-negative integers as unsigned, so each kind is compared in its own type.
  // 3000000000 is refused here, where converting it straight to int would wrap.
  const bool fits = v.is_number_unsigned()
                        ? v.get<std::uint64_t>() <= std::numeric_limits<int>::max()
                        : v.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                              v.get<std::int64_t>() <= std::numeric_limits<int>::max();
  if (!fits) Fail(JsonExcerpt(v) + " is out of range for a 32-bit integer");
  return v.get<int>();
}

// The field's bounds, for every number it holds.
void CheckLimits(const Field& field) {
  // Covers int and float fields and lists of them. Both bounds are inclusive, and an absent one is
  // shown as infinity in the message.
  if (!field.min && !field.max) return;
  auto check = [&](double x) {
    if ((field.min && x < *field.min) || (field.max && x > *field.max)) {
      std::ostringstream what;
      what << x << " is out of range (" << field.min.value_or(-INFINITY) << " to "
           << field.max.value_or(INFINITY) << ")";
      Fail(what.str());
    }
  };
  if (auto* i = std::get_if<int*>(&field.value)) check(**i);
  if (auto* f = std::get_if<float*>(&field.value)) check(**f);
  if (auto* is = std::get_if<std::vector<int>*>(&field.value))
    for (int x : **is) check(x);
  if (auto* fs = std::get_if<std::vector<float>*>(&field.value))
    for (float x : **fs) check(x);
}

// Two up to N numbers are accepted and the components not given stay 0, so [3, 4] read as a vec3
// becomes (3, 4, 0).
template <int N>
glm::vec<N, float> Vector(const json& v) {
  if (!v.is_array() || v.size() < 2 || v.size() > static_cast<std::size_t>(N))
    Fail("expected an array of " + std::to_string(N) + " numbers, got " + JsonExcerpt(v));
  glm::vec<N, float> out(0.0f);
  for (std::size_t i = 0; i < v.size(); ++i) out[static_cast<int>(i)] = Number(v[i]);
  return out;
}

Color ReadColor(const json& v) {
  Color c;
  if (v.is_string()) {
    if (!ParseHexColor(v.get<std::string>(), c)) Fail("bad colour " + JsonExcerpt(v));
    return c;
  }
  if (!v.is_array() || (v.size() != 3 && v.size() != 4))
    Fail("expected a colour, got " + JsonExcerpt(v));
  c = Color(Number(v[0]), Number(v[1]), Number(v[2]), v.size() == 4 ? Number(v[3]) : 1.0f);
  return c;
}

// Turns a reference string into the object the field wants; null is valid and clears the
// reference. The type is used only for a Component target, so other callers may pass null for it.
Object* ResolveRef(const json& v, RefTarget target, const TypeInfo* type,
                   const FieldReadContext& ctx) {
  if (v.is_null()) return nullptr;
  if (!v.is_string()) Fail("expected a reference string, got " + JsonExcerpt(v));
  if (!ctx.allowObjectRefs) Fail("data records cannot reference objects");
  const std::string text = v.get<std::string>();
  GameObject* go = nullptr;
  if (text.starts_with("#/")) {
    // Only the '#' is dropped: "#/Door/Handle" reaches the resolver as "/Door/Handle". Without a
    // resolver, every local reference fails.
    go = ctx.resolveLocal ? ctx.resolveLocal(std::string_view(text).substr(1)) : nullptr;
    if (!go) Fail("no object " + text + " in this file");
  } else if (text.starts_with("prefab:")) {
    go = Prefab::Load(std::string_view(text).substr(7));
    if (!go) Fail("no prefab " + text);
  } else {
    Fail("bad reference " + JsonExcerpt(v) + " (use \"#/Path\" or \"prefab:Path\")");
  }
  switch (target) {
    case RefTarget::GameObject:
      return go;
    case RefTarget::Transform:
      return go->transform();
    case RefTarget::Component:
      if (Component* c = go->GetComponent(*type)) return c;
      // Fail does not return, so a missing component cannot fall out of the switch as a null
      // reference.
      Fail(text + " has no " + type->name);
  }
  return nullptr;
}

// The string must start with the field's own kind: for kind "anim", "anim:Walk" yields the path
// "Walk", and any other prefix is refused.
void ReadAsset(const json& v, const char* kind, AssetSlot& slot, const FieldReadContext& ctx) {
  if (v.is_null()) {
    slot.Set(nullptr);
    return;
  }
  if (!v.is_string()) Fail("expected an asset string, got " + JsonExcerpt(v));
  const std::string text = v.get<std::string>();
  const std::string prefix = std::string(kind) + ":";
  if (text.rfind(prefix, 0) != 0) Fail("expected \"" + prefix + "Path\", got " + JsonExcerpt(v));
  const std::string path = text.substr(prefix.size());
  if (ctx.deferAssets) {
    // Existence is checked even when loading is deferred, so a wrong path is reported while the
    // file is being read and not at first use.
    if (!Resources::Exists(kind, path)) Fail("missing " + text);
    slot.Defer(kind, path);
    return;
  }
  auto asset = Resources::LoadKind(kind, path);
  if (!asset) Fail("missing " + text);
  slot.Set(std::move(asset));
}

// Visitor with an overload for each kind of field value. It keeps references to the JSON value and
// the context, so both must outlive it.
struct Reader {
  const json& v;
  const FieldReadContext& ctx;

  void operator()(bool* p) const {
    if (!v.is_boolean()) Fail("expected true or false, got " + JsonExcerpt(v));
    *p = v.get<bool>();
  }
  void operator()(int* p) const { *p = Integer(v); }
  void operator()(float* p) const { *p = Number(v); }
  void operator()(std::string* p) const {
    if (!v.is_string()) Fail("expected a string, got " + JsonExcerpt(v));
    *p = v.get<std::string>();
  }
  void operator()(glm::vec2* p) const { *p = Vector<2>(v); }
  void operator()(glm::vec3* p) const { *p = Vector<3>(v); }
  void operator()(Color* p) const { *p = ReadColor(v); }
  template <class T>
  void operator()(std::vector<T>* p) const {
    if (v.is_null()) {
      p->clear();
      return;
    }
    if (!v.is_array()) Fail("expected an array, got " + JsonExcerpt(v));
    // The old items go before the new ones are read, so a bad item leaves the list holding those
    // that preceded it.
    p->clear();
    for (const json& item : v) {
      T value{};
      // Each item runs through the overload for its own type, so it gets the same checks as a
      // single field of that type.
      Reader{item, ctx}(&value);
      p->push_back(value);
    }
  }
  void operator()(const ObjectRefField& f) const {
    f.ref->Reset(ResolveRef(v, f.target, f.type, ctx));
  }
  void operator()(const ObjectRefListField& f) const {
    if (!v.is_array()) Fail("expected an array of references, got " + JsonExcerpt(v));
    // The list is sized first because references are then filled in by index; a null item becomes
    // an empty reference.
    f.resize(v.size());
    for (std::size_t i = 0; i < v.size(); ++i)
      f.at(i).Reset(ResolveRef(v[i], f.target, f.type, ctx));
  }
  void operator()(const AssetField& f) const { ReadAsset(v, f.kind, *f.slot, ctx); }
  void operator()(const AssetListField& f) const {
    if (!v.is_array()) Fail("expected an array of assets, got " + JsonExcerpt(v));
    f.resize(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) ReadAsset(v[i], f.kind, f.at(i), ctx);
  }
  // Accepts an index or an exact, case-sensitive name. Unknown names and other JSON types both
  // reach the end, where the message lists the valid names.
  void operator()(const EnumField& f) const {
    if (v.is_number_integer()) {
      const int n = Integer(v);
      if (n < 0 || n >= static_cast<int>(f.names.size()))
        Fail("enum value out of range: " + JsonExcerpt(v));
      *f.value = n;
      return;
    }
    if (v.is_string())
      for (std::size_t i = 0; i < f.names.size(); ++i)
        if (f.names[i] == v.get<std::string>()) {
          *f.value = static_cast<int>(i);
          return;
        }
    std::string options;
    for (auto& n : f.names) options += (options.empty() ? "" : ", ") + n;
    Fail("expected one of " + options + ", got " + JsonExcerpt(v));
  }
  void operator()(Event* e) const {
    if (!v.is_array()) Fail("expected an array of calls, got " + JsonExcerpt(v));
    e->persistentCalls.clear();
    for (const json& call : v) {
      if (!call.is_object() || !call.contains("target") || !call.contains("call") ||
          !call["call"].is_string())
        Fail("expected {\"target\": \"#/Path\", \"call\": \"Type.Method\"}, got " +
             JsonExcerpt(call));
      PersistentCall pc;
      // No component type is needed here, because the target is always resolved as a game object.
      pc.target.Reset(ResolveRef(call["target"], RefTarget::GameObject, nullptr, ctx));
      pc.call = call["call"].get<std::string>();
      // Splits at the first dot: "Door.Open" looks up type "Door" and then its method "Open".
      // Without a dot the type stays null, and the test below stops before it uses the position.
      const std::size_t dot = pc.call.find('.');
      TypeInfo* type =
          dot == std::string::npos ? nullptr : TypeRegistry::Find(pc.call.substr(0, dot));
      if (!type || type->methods.find(pc.call.substr(dot + 1)) == type->methods.end())
        Fail("unknown call " + JsonExcerpt(call["call"]));
      e->persistentCalls.push_back(std::move(pc));
    }
  }
};

// ======================================================================== writing

json RefToJson(Object* o) {
  if (!o) return nullptr;
  GameObject* go = dynamic_cast<GameObject*>(o);
  // A component is written as the path of its game object; which component was meant has to come
  // from the field's type when read back.
  if (!go)
    if (auto* c = dynamic_cast<Component*>(o)) go = c->gameObject();
  if (!go) return nullptr;
  RootList* list = go->rootList();
  if (list && !list->templatePath.empty()) {
    if (!go->parent()) return list->templatePath;
    const std::string path = go->Path();
    // Replaces the root's name with the template path. For a Path() of "/Enemy/Arm", the search
    // from index 1 finds the slash at 6 and "/Arm" is appended. A child's path must contain that
    // second slash, since substr throws on npos.
    return list->templatePath + path.substr(path.find('/', 1));
  }
  return go->Path();
}

json AssetToJson(const AssetSlot& slot, const char* kind) {
  // A deferred asset is written from its stored path, so saving does not force it to load.
  if (!slot.asset && slot.deferredKind) return std::string(kind) + ":" + slot.deferredPath;
  const std::shared_ptr<Asset>& a = slot.asset;
  if (!a) return nullptr;
  if (!a->Path().empty()) return std::string(kind) + ":" + a->Path();
  // An asset without a path cannot be looked up again, so its name, or "generated", is put in
  // angle brackets.
  return std::string(kind) + ":<" + (a->Name().empty() ? "generated" : a->Name()) + ">";
}

struct Writer {
  json operator()(bool* p) const { return *p; }
  json operator()(int* p) const { return *p; }
  json operator()(float* p) const { return *p; }
  json operator()(std::string* p) const { return *p; }
  json operator()(glm::vec2* p) const { return json::array({p->x, p->y}); }
  json operator()(glm::vec3* p) const { return json::array({p->x, p->y, p->z}); }
  json operator()(Color* p) const { return json::array({p->r, p->g, p->b, p->a}); }
  template <class T>
  json operator()(std::vector<T>* p) const {
    return *p;
  }
  // Chosen over the template above because a non-template overload wins; it writes each colour
  // through the single Color overload.
  json operator()(std::vector<Color>* p) const {
    json out = json::array();
    for (Color& c : *p) out.push_back((*this)(&c));
    return out;
  }
  json operator()(const ObjectRefField& f) const { return RefToJson(f.ref->GetObject()); }
  json operator()(const ObjectRefListField& f) const {
    json out = json::array();
    for (std::size_t i = 0; i < f.size(); ++i) out.push_back(RefToJson(f.at(i).GetObject()));
    return out;
  }
  json operator()(const AssetField& f) const { return AssetToJson(*f.slot, f.kind); }
  json operator()(const AssetListField& f) const {
    json out = json::array();
    for (std::size_t i = 0; i < f.size(); ++i) out.push_back(AssetToJson(f.at(i), f.kind));
    return out;
  }
  json operator()(const EnumField& f) const {
    const int v = *f.value;
    // An index outside the names is written as a plain number instead of indexing past the list.
    // Reader refuses such a number.
    return v >= 0 && v < static_cast<int>(f.names.size())
               ? json(f.names[static_cast<std::size_t>(v)])
               : json(v);
  }
  json operator()(Event* e) const {
    json out = json::array();
    for (auto& c : e->persistentCalls)
      out.push_back({{"target", RefToJson(c.target.GetObject())}, {"call", c.call}});
    return out;
  }
};

}  // namespace

void FieldFromJson(const Field& field, const json& value, const FieldReadContext& context) {
  // CheckLimits reads through the field's pointers, so it has to run after the visit. An
  // out-of-range value is therefore already stored when the exception leaves here.
  std::visit(Reader{value, context}, field.value);
  CheckLimits(field);
}

json FieldToJson(const Field& field) { return std::visit(Writer{}, field.value); }

}  // namespace orv
