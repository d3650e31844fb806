// SystemSDK for the scripts: its four callbacks and the Java call.
#include "engine/core/Type.h"
#include "host/boot/SystemSDK.h"
#include "host/wrap/WrapCore.h"
#include "host/wrap/Wraps.h"
#include "platform/java/JavaObject.h"

MORLUNE_DONOT_WRAP(game::SystemSDK, "onCsMessage", "Destroy")

namespace game::wrap {

namespace {

// The result type of a Java call as scripts give it: null for none, a type
// name ("Boolean", "String", "java.lang.String" …) or the type of a Java object class.
platform::JavaType ResultType(const VarValue& genericType) {
  if (genericType.isNull()) return platform::JavaType::Void;
  if (genericType.isString()) {
    if (auto t = platform::JavaTypeFromName(genericType.asString())) return *t;
    throw InvalidCast("'" + genericType.asString() + "' is not a Java result type");
  }
  if (genericType.isObject()) {
    if (const auto* type = dynamic_cast<const velmar::Type*>(genericType.asObject())) {
      if (type->IsOrDerivesFrom(platform::JavaObject::StaticType())) return platform::JavaType::Object;
      if (auto t = platform::JavaTypeFromName(type->Name())) return *t;
      throw InvalidCast("'" + type->Name() + "' is not a Java result type");
    }
  }
  throw InvalidCast(genericType.ToString() + " is not a Java result type");
}

VarValue JavaCaller(std::string className, std::optional<std::string> classField,
                    std::optional<std::string> classMethod, std::string methodName, std::string javaMethod,
                    VarValue genericType, std::vector<VarValue> args) {
  return SystemSDK::JavaCaller(className, classField, classMethod.value_or(std::string()), methodName, javaMethod,
                               ResultType(genericType), args);
}

}  // namespace

void SystemSDKWrap::Register(zyn_context* ctx) {
  ClassDef<SystemSDK>("Game", "SystemSDK", "VelmarEngine.ScriptBehaviour")
      .constructor<&New<SystemSDK>>()
      .static_property<&SystemSDK::onTeardown, &SystemSDK::onTeardown>("onTeardown")
      .static_property<&SystemSDK::onMessage, &SystemSDK::onMessage>("onMessage")
      .static_property<&SystemSDK::onPauseChanged, &SystemSDK::onPauseChanged>("onPauseChanged")
      .static_property<&SystemSDK::onPressQuitKey, &SystemSDK::onPressQuitKey>("onPressQuitKey")
      .static_method<&JavaCaller>("JavaCaller")
      .Register(ctx);
}

}  // namespace game::wrap
