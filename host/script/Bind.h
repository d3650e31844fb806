// Bind: stack-level operations over the binding table: read `this` or an
// argument as a host object, push a host object, read any value generically.
#pragma once

#include "engine/core/VelmarObject.h"
#include "host/script/VarValue.h"
#include "zyn/zyn.h"

namespace game {

class Bind {
 public:
  /// The host object bound to `this`, or null.
  [[nodiscard]] static velmar::VelmarObject* RequireThis(zyn_context* ctx);
  /// The host object bound to the value at `index`, or null.
  [[nodiscard]] static velmar::VelmarObject* RequireCsObject(zyn_context* ctx, int index);
  /// Pushes the one script object of a host object (of the class at `typeName`,
  /// or a plain object when null); null or a destroyed engine object pushes null.
  static void PushCsObject(zyn_context* ctx, velmar::VelmarObject* csObject, const char* typeName);
  /// The generic reader: boolean, number, string, bound host object, array; null otherwise.
  [[nodiscard]] static VarValue GetVarObject(zyn_context* ctx, int stackPos);
};

}  // namespace game
