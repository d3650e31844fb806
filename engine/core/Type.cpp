#include "engine/core/Type.h"

#include <cassert>
#include <mutex>

namespace velmar {

namespace {

struct Registry {
  std::mutex mutex;
  // Types live for the whole process; the registry holds their first reference.
  std::unordered_map<std::string, Ref<Type>> byName;
};

Registry& GetRegistry() {
  static Registry* registry = new Registry();  // never destroyed: types outlive static teardown
  return *registry;
}

}  // namespace

const InvokableTable::Call* InvokableTable::Find(std::string_view name) const {
  for (const Entry& e : entries_) {
    if (e.name == name) return &e.call;
  }
  return nullptr;
}

Type::Type(std::string name, const Type* base, Factory factory, bool isComponent)
    : typeName_(std::move(name)), base_(base), factory_(factory), isComponent_(isComponent) {
  SetName(typeName_);
}

bool Type::IsOrDerivesFrom(const Type& other) const noexcept {
  for (const Type* t = this; t; t = t->base_) {
    if (t == &other) return true;
  }
  return false;
}

const InvokableTable::Call* Type::FindInvokable(std::string_view name) const {
  for (const Type* t = this; t; t = t->base_) {
    if (const InvokableTable::Call* call = t->invokables_.Find(name)) return call;
  }
  return nullptr;
}

const Type* Type::Find(std::string_view name) {
  Registry& r = GetRegistry();
  std::lock_guard lock(r.mutex);
  auto it = r.byName.find(std::string(name));
  return it == r.byName.end() ? nullptr : it->second.Get();
}

Type& Type::Add(Ref<Type> t) {
  Registry& r = GetRegistry();
  std::lock_guard lock(r.mutex);
  auto [it, inserted] = r.byName.emplace(t->Name(), t);
  assert(inserted && "two classes registered a runtime type under the same name");
  (void)inserted;
  return *it->second;
}

const Type& Type::StaticType() {
  static const Type& type = Register<Type, VelmarObject>("Type");
  return type;
}

const Type& Type::GetType() const { return StaticType(); }

}  // namespace velmar
