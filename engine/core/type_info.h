// TypeInfo: what the engine knows of a component type: its name (as written in scene files and
// console commands), how to make one, how to recognise one, and the parameterless methods that
// scene-bound button clicks may call ("GameManager.StartButton").
//
// A component class declares ORV_COMPONENT(Class) in its body and ORV_REGISTER_COMPONENT(Class)
// in its .cpp; ORV_METHOD(Class, Method) there makes Method callable from scene files.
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

// The process-wide table of component types, filled by static registration.
class TypeRegistry {
 public:
  static bool Add(TypeInfo& info);
  static TypeInfo* Find(std::string_view name);
  static bool AddMethod(TypeInfo& info, std::string method, std::function<void(Component*)> call);
  static std::vector<const TypeInfo*> All();
};

}  // namespace orv

#define ORV_COMPONENT(Class)                                            \
 public:                                                                \
  static ::orv::TypeInfo& StaticType();                                 \
  const ::orv::TypeInfo& Type() const override { return StaticType(); } \
                                                                        \
 private:

#define ORV_REGISTER_COMPONENT(Class)                                   \
  ::orv::TypeInfo& Class::StaticType() {                                \
    static ::orv::TypeInfo info = ::orv::TypeInfo::Make<Class>(#Class); \
    return info;                                                        \
  }                                                                     \
  [[maybe_unused]] static const bool orvRegistered##Class =             \
      ::orv::TypeRegistry::Add(Class::StaticType());

#define ORV_METHOD(Class, Method)                                                               \
  [[maybe_unused]] static const bool orvMethod##Class##Method = ::orv::TypeRegistry::AddMethod( \
      Class::StaticType(), #Method,                                                             \
      [](::orv::Component* c) { static_cast<Class*>(c)->Method(); });
