/*
 * Lets scripts call a method by name: the target arrives as a loose value, is narrowed to an
 * object pointer or null, and goes to DynCaller with the type, method name and arguments.
 */
#include "host/script/DynCaller.h"
#include "host/wrap/WrapCore.h"
#include "host/wrap/Wraps.h"

namespace game::wrap {

namespace {

// The form with a list of type arguments stays host-only (the SDK bridge's calls).
velmar::VelmarObject* Target(const VarValue& obj) { return obj.isObject() ? obj.asObject() : nullptr; }

// A null, number or string given as obj becomes a null target instead of an error here.
VarValue Invoke(velmar::Type* objType, VarValue obj, std::string methodName, velmar::Type* retGenericType,
                std::vector<VarValue> args) {
  return DynCaller::Invoke(objType, Target(obj), methodName, retGenericType, args);
}

VarValue JavaInvoke(velmar::Type* objType, VarValue obj, std::string methodName, velmar::Type* retGenericType,
                    std::string javaMethod, std::vector<VarValue> args) {
  return DynCaller::JavaInvoke(objType, Target(obj), methodName, retGenericType, javaMethod, args);
}

}  // namespace

void DynCallerWrap::Register(zyn_context* ctx) {
  ClassDef<DynCaller>("Game", "DynCaller")
      .constructor<&New<DynCaller>>()
      .static_method<&Invoke>("Invoke")
      .static_method<&JavaInvoke>("JavaInvoke")
      .Register(ctx);
}

}  // namespace game::wrap
