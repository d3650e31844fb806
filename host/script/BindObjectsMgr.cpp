#include "host/script/BindObjectsMgr.h"

#include <functional>
#include <map>
#include <string_view>

#include "engine/core/Type.h"
#include "engine/scene/SceneObject.h"
#include "host/script/Native.h"

namespace game {

namespace {

// Looked up by the caller's const char* without making a std::string (type
// paths are longer than the small-string buffer, so that would allocate per push).
struct PathHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

// The class prototypes found by push_type, kept as VM references so that a
// push of a bound class costs one hash lookup, not a walk of the dotted path.
std::unordered_map<std::string, int, PathHash, std::equal_to<>>& ProtoRefs() {
  static std::unordered_map<std::string, int, PathHash, std::equal_to<>> refs;
  return refs;
}

}  // namespace

std::unordered_map<uintptr_t, velmar::Ref<velmar::VelmarObject>>& BindObjectsMgr::tsMapCs() {
  static auto* m = [] {
    auto* map = new std::unordered_map<uintptr_t, velmar::Ref<velmar::VelmarObject>>();
    map->reserve(2048);
    return map;
  }();
  return *m;
}

std::unordered_map<const velmar::VelmarObject*, void*>& BindObjectsMgr::csMapTs() {
  static auto* m = [] {
    auto* map = new std::unordered_map<const velmar::VelmarObject*, void*>();
    map->reserve(2048);
    return map;
  }();
  return *m;
}

std::unordered_map<std::string, TsTypeCache>& BindObjectsMgr::tsObjectsCache() {
  static auto* m = [] {
    auto* map = new std::unordered_map<std::string, TsTypeCache>();
    map->reserve(128);
    return map;
  }();
  return *m;
}

velmar::VelmarObject* BindObjectsMgr::GetCsObject(void* ptr) {
  if (!ptr) return nullptr;
  auto& m = tsMapCs();
  auto it = m.find(reinterpret_cast<uintptr_t>(ptr));
  return it == m.end() ? nullptr : it->second.Get();
}

void* BindObjectsMgr::GetTsObjectPtr(const velmar::VelmarObject* csObject) {
  auto& m = csMapTs();
  auto it = m.find(csObject);
  return it == m.end() ? nullptr : it->second;
}

void BindObjectsMgr::Bind(void* ptr, velmar::VelmarObject* csObject) {
  tsMapCs()[reinterpret_cast<uintptr_t>(ptr)] = velmar::Ref<velmar::VelmarObject>(csObject);
  csMapTs()[csObject] = ptr;
}

void* BindObjectsMgr::AllocTsObject(zyn_context* ctx, velmar::VelmarObject* /*csObject*/, const char* typeName) {
  Native::pushobj(ctx);
  if (typeName) {
    auto& refs = ProtoRefs();
    auto it = refs.find(std::string_view(typeName));
    if (it != refs.end()) {
      Native::pushref(ctx, it->second);
    } else {
      int rc = Native::push_type(ctx, typeName);
      if (rc < 0) {
        Native::throwerr(ctx, std::string("push type : ") + typeName + " failed! err:" + std::to_string(rc));
      }
      Native::getmeta(ctx, -1);
      Native::uremove(ctx, -2);
      Native::clone(ctx, -1);
      refs.emplace(typeName, Native::refobj(ctx));
    }
    Native::setmeta(ctx, -2);
    // Every registered class's prototype carries the binding finalizer (class
    // registration gives it), so the look-up along the chain would only find it.
    if (Native::s_dtor == &BindObjectsMgr::dtor) return Native::getptr(ctx, -1);
  }
  SetFinalizer(ctx);
  return Native::getptr(ctx, -1);
}

void BindObjectsMgr::SetFinalizer(zyn_context* ctx) {
  Native::getfin(ctx, -1);
  if (!Native::isnil(ctx, -1)) {
    Native::pop(ctx);
    return;
  }
  Native::pop(ctx);
  Native::pushcfun(ctx, &BindObjectsMgr::dtor, -1);
  Native::setfin(ctx, -2);
}

int BindObjectsMgr::dtor(zyn_context* ctx) {
  // Also runs for class prototypes and plain objects that were never bound.
  void* p = Native::toptr(ctx, 0);
  auto& fwd = tsMapCs();
  auto it = fwd.find(reinterpret_cast<uintptr_t>(p));
  if (it == fwd.end()) return 0;
  velmar::Ref<velmar::VelmarObject> o = std::move(it->second);
  fwd.erase(it);
  // The reverse entry may already name a newer script object of the same host object.
  auto rit = csMapTs().find(o.Get());
  if (rit != csMapTs().end() && rit->second == p) csMapTs().erase(rit);
  return 0;
}

void BindObjectsMgr::Clear() {
  // Move out first: releasing host objects may run code that looks at the table.
  auto fwd = std::move(tsMapCs());
  tsMapCs().clear();
  csMapTs().clear();
  fwd.clear();
}

void BindObjectsMgr::ForgetTypeCache() { ProtoRefs().clear(); }

std::string BindObjectsMgr::Dump() {
  std::string out = "count:" + std::to_string(tsMapCs().size()) + "\n";
  std::vector<std::pair<std::string, int>> byClass;  // in the order first met
  std::map<std::string, size_t> index;
  int destroyedSceneObjects = 0;
  for (const auto& [ptr, obj] : tsMapCs()) {
    const std::string& name = obj->GetType().Name();
    auto [it, inserted] = index.emplace(name, byClass.size());
    if (inserted) byClass.emplace_back(name, 0);
    byClass[it->second].second++;
    if (&obj->GetType() == &velmar::SceneObject::StaticType() && obj->IsDestroyed()) ++destroyedSceneObjects;
  }
  for (const auto& [name, n] : byClass) out += name + ":" + std::to_string(n) + "\n";
  out += "---------------\n";
  out += "cache object\n";
  for (const auto& [name, cache] : tsObjectsCache()) out += name + ":" + std::to_string(cache.count) + "\n";
  out += std::to_string(destroyedSceneObjects);
  return out;
}

}  // namespace game
