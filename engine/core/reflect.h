// Field reflection. A component lists its editor-set fields once, in Reflect(FieldList&), as
// name → member. That one table serves the scene/prefab loader, Instantiate's copy (with
// references into the copied tree remapped) and the console's `get`.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/asset.h"
#include "engine/core/color.h"
#include "engine/core/ref.h"
#include "engine/core/state_list.h"

namespace orv {

class Event;
class GameObject;
class Transform;
struct TypeInfo;

// What a reference field points at: an object, its transform, or a component of a given type.
enum class RefTarget { GameObject, Transform, Component };

struct ObjectRefField {
  RefBase* ref;
  RefTarget target;
  const TypeInfo* type;  // for RefTarget::Component
};

struct ObjectRefListField {
  std::function<std::size_t()> size;
  std::function<void(std::size_t)> resize;
  std::function<RefBase&(std::size_t)> at;
  RefTarget target;
  const TypeInfo* type;
};

// AssetPtr<T>: a field holding a shared asset (sprite, clip, data record). T names its kind in
// `static constexpr const char* AssetKind` ("sprite", "clip", "anim", ...). A slot may also hold
// a deferred reference (kind and path) that loads on first use, so records that name many
// pictures cost nothing until one is shown.
class AssetSlot {
 public:
  std::shared_ptr<Asset> asset;  // the loaded asset (null until a deferred one is first used)
  const char* deferredKind = nullptr;
  std::string deferredPath;

  // Loads a deferred reference now; null when there is none or it cannot load.
  Asset* Resolve() const;
  void Defer(const char* kind, std::string path) {
    asset.reset();
    deferredKind = kind;
    deferredPath = std::move(path);
  }
  void Set(std::shared_ptr<Asset> a) {
    asset = std::move(a);
    deferredKind = nullptr;
    deferredPath.clear();
  }
  // The resource loader, installed by the assets module: (kind, path) → asset or null.
  using Loader = std::shared_ptr<Asset> (*)(std::string_view kind, std::string_view path);
  static inline Loader loader = nullptr;
};

template <class T>
class AssetPtr : public AssetSlot {
 public:
  AssetPtr() = default;
  AssetPtr(std::shared_ptr<T> a) { asset = std::move(a); }  // NOLINT
  T* Get() const { return static_cast<T*>(Resolve()); }
  T* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  std::shared_ptr<T> Shared() const {
    Resolve();
    return std::static_pointer_cast<T>(asset);
  }
};

struct AssetField {
  AssetSlot* slot;
  const char* kind;
};

struct AssetListField {
  std::function<std::size_t()> size;
  std::function<void(std::size_t)> resize;
  std::function<AssetSlot&(std::size_t)> at;
  const char* kind;
};

struct EnumField {
  int* value;
  std::vector<std::string> names;  // index = value
};

using FieldValue = std::variant<bool*, int*, float*, std::string*, glm::vec2*, glm::vec3*, Color*,
                                std::vector<int>*, std::vector<float>*, std::vector<std::string>*,
                                std::vector<bool>*, std::vector<Color>*, ObjectRefField,
                                ObjectRefListField, AssetField, AssetListField, EnumField, Event*>;

struct Field {
  std::string name;
  FieldValue value;
  // Bounds a loaded number must keep (each entry of a list of numbers), both inclusive. Content
  // outside them is an error naming the field; values set in code are not checked.
  std::optional<double> min, max;
};

// Helpers to tell Ref<T> targets apart at compile time.
template <class T>
constexpr RefTarget RefTargetOf() {
  if constexpr (std::is_same_v<T, GameObject>)
    return RefTarget::GameObject;
  else if constexpr (std::is_same_v<T, Transform>)
    return RefTarget::Transform;
  else
    return RefTarget::Component;
}

template <class T>
const TypeInfo* RefTypeOf() {
  if constexpr (RefTargetOf<T>() == RefTarget::Component)
    return &T::StaticType();
  else
    return nullptr;
}

class FieldList {
 public:
  std::vector<Field> fields;

  template <class T>
  requires(std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, float> ||
           std::is_same_v<T, std::string> || std::is_same_v<T, glm::vec2> ||
           std::is_same_v<T, glm::vec3> || std::is_same_v<T, Color> ||
           std::is_same_v<T, std::vector<int>> || std::is_same_v<T, std::vector<float>> ||
           std::is_same_v<T, std::vector<std::string>> || std::is_same_v<T, std::vector<bool>> ||
           std::is_same_v<T, std::vector<Color>> ||
           std::is_same_v<T, Event>) void Add(std::string name, T& value) {
    fields.push_back(Field{std::move(name), FieldValue{&value}});
  }

  template <class T>
  void Add(std::string name, Ref<T>& ref) {
    fields.push_back(
        Field{std::move(name), ObjectRefField{&ref, RefTargetOf<T>(), RefTypeOf<T>()}});
  }

  template <class T>
  void Add(std::string name, std::vector<Ref<T>>& list) {
    auto* v = &list;
    fields.push_back(
        Field{std::move(name),
              ObjectRefListField{[v] { return v->size(); }, [v](std::size_t n) { v->resize(n); },
                                 [v](std::size_t i) -> RefBase& { return (*v)[i]; },
                                 RefTargetOf<T>(), RefTypeOf<T>()}});
  }

  template <class T>
  void Add(std::string name, AssetPtr<T>& asset) {
    fields.push_back(Field{std::move(name), AssetField{&asset, T::AssetKind}});
  }

  template <class T>
  void Add(std::string name, std::vector<AssetPtr<T>>& list) {
    auto* v = &list;
    fields.push_back(
        Field{std::move(name),
              AssetListField{[v] { return v->size(); }, [v](std::size_t n) { v->resize(n); },
                             [v](std::size_t i) -> AssetSlot& { return (*v)[i]; }, T::AssetKind}});
  }

  template <class E>
  requires std::is_enum_v<E>
  void AddEnum(std::string name, E& value, std::vector<std::string> names) {
    static_assert(sizeof(E) == sizeof(int));
    fields.push_back(
        Field{std::move(name), EnumField{reinterpret_cast<int*>(&value), std::move(names)}});
  }

  // Bounds for the numbers of the field added last (see Field::min, Field::max).
  void Limit(double min, double max) {
    fields.back().min = min;
    fields.back().max = max;
  }

  Field* Find(std::string_view name);
};

// Anything with reflected fields: components and data assets.
class Reflectable {
 public:
  virtual ~Reflectable() = default;
  virtual void Reflect(FieldList&) {}
  // Run-time state beyond the reflected fields, for tools; shown by the console's `get` under
  // "state". Most types have none.
  virtual void DescribeState(StateList&) {}
};

// Maps an object of the source tree to its copy (or returns it unchanged when outside the tree).
using RemapFn = std::function<Object*(Object*)>;

// Copies every field of `from` into `to` (same type, same field order), remapping references.
void CopyFields(Reflectable& from, Reflectable& to, const RemapFn& remap);

}  // namespace orv
