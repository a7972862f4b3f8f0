// TypeInfo: what the engine knows of a component type: its name (as written in scene files and
// console commands), how to make one, how to recognise one, and the parameterless methods that
// scene-bound button clicks may call ("GameManager.StartButton").
//
// A component class declares ORV_COMPONENT(Class) in its body; its module's Register…Types
// function (called once at start-up by the app and the test mains, nothing from static
// initialisers) adds it to the registry, with the methods scene files may call:
//   TypeRegistry::Register<GameManager>().Method("StartButton", &GameManager::StartButton);
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace orv {

class Component;

struct TypeInfo {
  std::string name;
  std::function<std::unique_ptr<Component>()> create;  // null for abstract types
  std::function<bool(const Component*)> isInstance;
  std::map<std::string, std::function<void(Component*)>, std::less<>> methods;

  template <class T>
  static TypeInfo Make(std::string typeName) {
    TypeInfo info;
    info.name = std::move(typeName);
    if constexpr (!std::is_abstract_v<T>) info.create = [] { return std::make_unique<T>(); };
    info.isInstance = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
    return info;
  }
};

// Adds methods to a registered type: Register<T>().Method("Play", &T::Play).Method(...).
template <class T>
class TypeRegistration {
 public:
  explicit TypeRegistration(TypeInfo& info) : info_(info) {}
  TypeRegistration& Method(std::string name, void (T::*method)()) {
    info_.methods[std::move(name)] = [method](Component* c) { (static_cast<T*>(c)->*method)(); };
    return *this;
  }

 private:
  TypeInfo& info_;
};

// The process-wide table of component types, filled by the modules' Register…Types functions
// before the first engine is made. Registering a type again changes nothing.
class TypeRegistry {
 public:
  static void Add(TypeInfo& info);
  template <class T>
  static TypeRegistration<T> Register() {
    Add(T::StaticType());
    return TypeRegistration<T>(T::StaticType());
  }
  static TypeInfo* Find(std::string_view name);
  // Whether `info` itself is in the table under its name.
  static bool Contains(const TypeInfo& info);
  static std::vector<const TypeInfo*> All();
};

}  // namespace orv

// The type's name in scene files and console commands is the class name unless given.
#define ORV_COMPONENT(Class) ORV_COMPONENT_NAMED(Class, #Class)

#define ORV_COMPONENT_NAMED(Class, typeName)                              \
 public:                                                                  \
  static ::orv::TypeInfo& StaticType() {                                  \
    static ::orv::TypeInfo info = ::orv::TypeInfo::Make<Class>(typeName); \
    return info;                                                          \
  }                                                                       \
  const ::orv::TypeInfo& Type() const override { return StaticType(); }   \
                                                                          \
 private:
