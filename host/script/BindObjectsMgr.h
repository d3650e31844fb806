// BindObjectsMgr: the two-way table between script objects (by identity
// pointer) and the host objects they stand for. The table holds host objects
// strongly, so a host object lives at least as long as its script object; the
// VM's finalizer of a script object removes its entry.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/VelmarObject.h"
#include "zyn/zyn.h"

namespace game {

struct TsTypeCache {
  int count = 0;
  std::vector<int> refs;
};

class BindObjectsMgr {
 public:
  /// The host object bound to the script object `ptr`, or null.
  [[nodiscard]] static velmar::VelmarObject* GetCsObject(void* ptr);
  /// The script object bound to `csObject`, or null.
  [[nodiscard]] static void* GetTsObjectPtr(const velmar::VelmarObject* csObject);
  /// Binds both directions, replacing earlier entries.
  static void Bind(void* ptr, velmar::VelmarObject* csObject);
  /// Makes a script object for `csObject` (of the class at `typeName`, or a plain
  /// object when null) and leaves it on top of the stack; returns its identity pointer.
  static void* AllocTsObject(zyn_context* ctx, velmar::VelmarObject* csObject, const char* typeName);
  /// Gives the object on top the binding finalizer unless it already has one.
  static void SetFinalizer(zyn_context* ctx);
  /// The binding finalizer: drops the entry of the dying script object (argument 0).
  static int dtor(zyn_context* ctx);
  /// Empties both maps (the type cache stays).
  static void Clear();
  /// Debug report for the console's memory dump.
  [[nodiscard]] static std::string Dump();
  [[nodiscard]] static size_t Count() { return tsMapCs().size(); }

  /// Forgets the cached class prototypes of a VM that is going away.
  static void ForgetTypeCache();

  static std::unordered_map<uintptr_t, velmar::Ref<velmar::VelmarObject>>& tsMapCs();
  static std::unordered_map<const velmar::VelmarObject*, void*>& csMapTs();
  static std::unordered_map<std::string, TsTypeCache>& tsObjectsCache();
};

}  // namespace game
