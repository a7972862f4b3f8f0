/*
 * Copies reflected fields from one object to another by having both list their members and pairing
 * the two lists by position. A visitor chooses the copy by field type: plain values and asset
 * slots are assigned, while object references pass through the caller's remap function, so links
 * inside a copied tree lead into the copy. Lookup of a field by name and first-use loading of
 * deferred assets are here too.
 */
#include "engine/core/reflect.h"

#include "engine/core/event.h"

namespace orv {

Asset* AssetSlot::Resolve() const {
  // Without an installed loader the deferred reference is kept, so a later call can still load it.
  if (!asset && deferredKind && loader) {
    auto* self = const_cast<AssetSlot*>(this);
    self->asset = loader(deferredKind, deferredPath);
    self->deferredKind = nullptr;  // a miss is not looked up again
  }
  return asset.get();
}

Field* FieldList::Find(std::string_view name) {
  for (auto& f : fields)
    if (f.name == name) return &f;
  return nullptr;
}

namespace {

void CopyRef(const RefBase& from, RefBase& to, const RemapFn& remap) {
  Object* target = from.GetObject();
  // A destroyed target resolves to null, so the copy gets an empty reference and remap is not
  // called.
  to.Reset(target ? remap(target) : nullptr);
}

struct FieldCopier {
  const RemapFn& remap;

  template <class T>
  void operator()(T* from, T* to) const {
    *to = *from;
  }
  void operator()(Event* from, Event* to) const {
    to->persistentCalls.clear();
    for (auto& call : from->persistentCalls) {
      PersistentCall copy{{}, call.call};
      CopyRef(call.target, copy.target, remap);
      to->persistentCalls.push_back(std::move(copy));
    }
  }
  void operator()(const ObjectRefField& from, const ObjectRefField& to) const {
    CopyRef(*from.ref, *to.ref, remap);
  }
  void operator()(const ObjectRefListField& from, const ObjectRefListField& to) const {
    to.resize(from.size());
    for (std::size_t i = 0; i < from.size(); ++i) CopyRef(from.at(i), to.at(i), remap);
  }
  void operator()(const AssetField& from, const AssetField& to) const { *to.slot = *from.slot; }
  void operator()(const AssetListField& from, const AssetListField& to) const {
    to.resize(from.size());
    for (std::size_t i = 0; i < from.size(); ++i) to.at(i) = from.at(i);
  }
  void operator()(const EnumField& from, const EnumField& to) const { *to.value = *from.value; }
};

}  // namespace

void CopyFields(Reflectable& from, Reflectable& to, const RemapFn& remap) {
  FieldList a;
  FieldList b;
  from.Reflect(a);
  to.Reflect(b);
  const FieldCopier copier{remap};
  for (std::size_t i = 0; i < a.fields.size() && i < b.fields.size(); ++i) {
    FieldValue& src = a.fields[i].value;
    FieldValue& dst = b.fields[i].value;
    // std::get below throws when the alternatives differ, so such a pair is skipped.
    if (src.index() != dst.index()) continue;
    std::visit(
        [&](auto& s) {
          using S = std::decay_t<decltype(s)>;
          copier(s, std::get<S>(dst));
        },
        src);
  }
}

}  // namespace orv
