/*
 * Keeps a name-ordered table of pointers to component types; the TypeInfo objects live elsewhere
 * and must outlast it.
 */
#include "engine/core/type_info.h"

namespace orv {
namespace {

std::map<std::string, TypeInfo*, std::less<>>& Table() {
  static std::map<std::string, TypeInfo*, std::less<>> table;
  return table;
}

}  // namespace

void TypeRegistry::Add(TypeInfo& info) { Table()[info.name] = &info; }

TypeInfo* TypeRegistry::Find(std::string_view name) {
  auto it = Table().find(name);
  return it == Table().end() ? nullptr : it->second;
}

// Compares addresses as well as names, so another TypeInfo registered under the same name gives
// false.
bool TypeRegistry::Contains(const TypeInfo& info) {
  auto it = Table().find(info.name);
  return it != Table().end() && it->second == &info;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
  std::vector<const TypeInfo*> out;
  for (auto& [name, info] : Table()) out.push_back(info);
  return out;
}

}  // namespace orv
