// SystemSDK: the host's side of the platform SDK layer. Static callbacks carry
// platform events to the scripts (SDK messages, pause, the back key, teardown);
// JavaCaller reaches a Java object of the SDK layer by class name, caches it,
// and calls one of its methods. On other platforms than Android the Java calls
// give null. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/scene/ScriptBehaviour.h"
#include "host/script/VarValue.h"
#include "platform/java/JavaObject.h"
#include "platform/java/JavaValue.h"

namespace game {

class SystemSDK final : public velmar::ScriptBehaviour {
  VELMAR_OBJECT(SystemSDK, velmar::ScriptBehaviour)

 public:
  using JavaObjectMap = std::map<std::string, velmar::Ref<platform::JavaObject>, std::less<>>;

  /// Java objects by class name; made on first use, dropped by Destroy. A null
  /// entry is a class whose lookup gave null: it is not asked again.
  static inline std::optional<JavaObjectMap> javaobjects;
  /// The host's own message handler: (type, JSON).
  static inline std::function<void(int32_t, const std::string&)> onCsMessage;
  /// Called first by Destroy.
  static inline std::function<void()> onTeardown;
  /// The scripts' SDK message handler.
  static inline std::function<void(const std::string&)> onMessage;
  /// Called by the boot component on pause (true) and resume (false).
  static inline std::function<void(bool)> onPauseChanged;
  /// Called by the boot component when the back/escape key goes down.
  static inline std::function<void()> onPressQuitKey;

  /// The Java object for `className`: the static field `classField` of the
  /// class when given, else the result of its static method `classMethod()`.
  /// Cached per class name (also a null result). Null when not on Android.
  /// A Java-side failure (class, field or method missing) throws
  /// platform::JavaException and caches nothing.
  [[nodiscard]] static velmar::Ref<platform::JavaObject> GetJavaObject(std::string_view className,
                                                                       const std::optional<std::string>& classField,
                                                                       std::string_view classMethod);

  /// Finds the object as GetJavaObject does, then runs its generic operation
  /// `methodName` ("Call", "CallStatic", "Get", "GetStatic") on the Java member
  /// `javaMethod` with `args`, the result read as `genericType`. Null when the
  /// object is null or not on Android. Throws platform::JavaException for a
  /// Java-side failure, NullReference for an unknown operation, InvalidCast for
  /// an argument that cannot cross to Java.
  static VarValue JavaCaller(std::string_view className, const std::optional<std::string>& classField,
                             std::string_view classMethod, std::string_view methodName, std::string_view javaMethod,
                             platform::JavaType genericType, const VarArray& args);

  /// The teardown's first step: onTeardown if set; releases every cached Java
  /// object and drops the cache; clears every callback. Twice is harmless.
  static void Destroy();

  /// Same as Destroy without calling onTeardown (tests).
  static void ResetForTests();
};

/// Script values as Java arguments: booleans, numbers (as double), strings, null
/// and Java objects. Throws InvalidCast for other host objects and arrays.
[[nodiscard]] platform::JavaArgs ToJavaArgs(const VarArray& args);
/// A Java value as a script value: numbers become doubles, Java objects stay objects.
[[nodiscard]] VarValue FromJavaValue(const platform::JavaValue& value);
/// The Java result type a script names with a class type: a Java object class gives Object, a type
/// named like a Java result type ("Boolean", "String" …) that type, null gives Void. Throws
/// InvalidCast for any other type.
[[nodiscard]] platform::JavaType JavaResultType(const velmar::Type* type);
/// Lists the platform Java object's generic call methods — "Call", "CallStatic" (also without a type
/// argument, as calls without a result), "Get", "GetStatic" — in the DynCaller method table, where
/// scripts reach them with JavaInvoke. Once per process; later calls do nothing.
void AddJavaDynCalls();

}  // namespace game
