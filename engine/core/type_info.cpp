/*
 * Maps names to TypeInfo objects it borrows rather than copies, so methods added later show
 * through pointers handed out earlier.
 */
#include "engine/core/type_info.h"

namespace orv {
namespace {

// A function-local static, so the map is built on first use, whichever source file's registrations
// happen to run first.
std::map<std::string, TypeInfo*, std::less<>>& Table() {
  static std::map<std::string, TypeInfo*, std::less<>> table;
  return table;
}

}  // namespace

bool TypeRegistry::Add(TypeInfo& info) {
  // A second type registered under the same name replaces the first.
  Table()[info.name] = &info;
  return true;
}

TypeInfo* TypeRegistry::Find(std::string_view name) {
  auto it = Table().find(name);
  return it == Table().end() ? nullptr : it->second;
}

bool TypeRegistry::AddMethod(TypeInfo& info, std::string method,
                             std::function<void(Component*)> call) {
  info.methods[std::move(method)] = std::move(call);
  return true;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
  std::vector<const TypeInfo*> out;
  for (auto& [name, info] : Table()) out.push_back(info);
  return out;
}

}  // namespace orv
