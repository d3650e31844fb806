#include "host/boot/SystemSDK.h"

#include <mutex>
#include <stdexcept>
#include <type_traits>

#include "engine/platform/Application.h"
#include "host/script/DynCaller.h"
#include "host/script/Failure.h"
#include "platform/java/JavaClass.h"

namespace game {

namespace {

bool OnAndroid() noexcept { return velmar::Application::platform() == velmar::RuntimePlatform::Android; }

// Releases the class handle however the lookup ends, as the Java side wants
// every local reference given back.
struct ClassHandle {
  velmar::Ref<platform::JavaClass> cls;
  ~ClassHandle() {
    if (cls.Get()) cls->Dispose();
  }
};

}  // namespace

platform::JavaArgs ToJavaArgs(const VarArray& args) {
  platform::JavaArgs out;
  out.reserve(args.size());
  for (const VarValue& a : args) {
    if (a.isNull()) {
      out.emplace_back();
    } else if (a.isBool()) {
      out.emplace_back(a.asBool());
    } else if (a.isNumber()) {
      out.emplace_back(a.asNumber());
    } else if (a.isString()) {
      out.emplace_back(a.asString());
    } else if (a.isObject()) {
      auto* java = dynamic_cast<platform::JavaObject*>(a.asObject());
      if (!java)
        throw InvalidCast("Unable to cast object of type '" + a.asObject()->GetType().Name() + "' to a Java argument");
      out.emplace_back(velmar::Ref<platform::JavaObject>(java));
    } else {
      throw InvalidCast("an array cannot be passed to a Java method");
    }
  }
  return out;
}

VarValue FromJavaValue(const platform::JavaValue& value) {
  return std::visit(
      [](const auto& v) -> VarValue {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::monostate>) {
          return VarValue();
        } else if constexpr (std::is_same_v<V, bool>) {
          return VarValue(v);
        } else if constexpr (std::is_arithmetic_v<V>) {
          return VarValue(static_cast<double>(v));
        } else if constexpr (std::is_same_v<V, std::string>) {
          return VarValue(v);
        } else {
          return VarValue(velmar::Ref<velmar::VelmarObject>(v.Get()));
        }
      },
      value);
}

velmar::Ref<platform::JavaObject> SystemSDK::GetJavaObject(std::string_view className,
                                                           const std::optional<std::string>& classField,
                                                           std::string_view classMethod) {
  if (!OnAndroid()) return nullptr;
  if (!javaobjects) javaobjects.emplace();
  if (auto it = javaobjects->find(className); it != javaobjects->end()) return it->second;

  ClassHandle handle{velmar::MakeRef<platform::JavaClass>(className)};
  platform::JavaValue found = classField ? handle.cls->GetStatic(*classField, platform::JavaType::Object)
                                         : handle.cls->CallStatic(classMethod, platform::JavaType::Object);
  velmar::Ref<platform::JavaObject> object;
  if (auto* ref = std::get_if<velmar::Ref<platform::JavaObject>>(&found)) {
    object = *ref;
  } else if (!std::holds_alternative<std::monostate>(found)) {
    throw platform::JavaException("java.lang.ClassCastException: " + platform::JavaValueText(found) +
                                  " is not a Java object");
  }
  javaobjects->emplace(std::string(className), object);
  return object;
}

VarValue SystemSDK::JavaCaller(std::string_view className, const std::optional<std::string>& classField,
                               std::string_view classMethod, std::string_view methodName, std::string_view javaMethod,
                               platform::JavaType genericType, const VarArray& args) {
  velmar::Ref<platform::JavaObject> obj = GetJavaObject(className, classField, classMethod);
  if (!obj.Get()) return VarValue();
  // The generic operations of the Java object are looked up in its own table
  // (the host has no run-time lookup of methods by name).
  if (!platform::JavaObject::HasGeneric(methodName))
    throw NullReference("JavaObject has no generic method " + std::string(methodName));
  return FromJavaValue(obj->InvokeGeneric(methodName, genericType, javaMethod, ToJavaArgs(args)));
}

void SystemSDK::Destroy() {
  if (auto teardown = onTeardown) teardown();
  if (javaobjects) {
    for (auto& [name, object] : *javaobjects) {
      if (object.Get()) object->Dispose();
    }
    javaobjects.reset();
  }
  onMessage = nullptr;
  onPauseChanged = nullptr;
  onTeardown = nullptr;
  onPressQuitKey = nullptr;
  onCsMessage = nullptr;
}

void SystemSDK::ResetForTests() {
  onTeardown = nullptr;
  Destroy();
}

platform::JavaType JavaResultType(const velmar::Type* type) {
  if (!type) return platform::JavaType::Void;
  if (type->IsOrDerivesFrom(platform::JavaObject::StaticType())) return platform::JavaType::Object;
  if (auto t = platform::JavaTypeFromName(type->Name())) return *t;
  throw InvalidCast("'" + type->Name() + "' is not a Java result type");
}

void AddJavaDynCalls() {
  static std::once_flag once;
  std::call_once(once, [] {
    // The shape JavaInvoke hands over: (member name, argument list).
    auto member = [](const VarArray& args) -> const std::string& {
      if (args.size() != 2 || !args[0].isString() || !args[1].isArray())
        throw std::invalid_argument("a Java call takes a member name and an argument list");
      return args[0].asString();
    };
    for (const char* operation : {"Call", "CallStatic", "Get", "GetStatic"}) {
      const std::string op = operation;
      const bool field = op == "Get" || op == "GetStatic";
      auto call = [op, member](velmar::VelmarObject* self, DynCaller::TypeArgs types, const VarArray& args) {
        auto* java = dynamic_cast<platform::JavaObject*>(self);
        if (!java) throw NullReference("Non-static method requires a target.");
        const platform::JavaType result = JavaResultType(types.empty() ? nullptr : types[0]);
        const std::string& name = member(args);
        return FromJavaValue(java->InvokeGeneric(op, result, name, ToJavaArgs(args[1].asArray())));
      };
      DynCaller::Add(platform::JavaObject::StaticType(), op, /*generic=*/true, /*isStatic=*/false, call);
      // Calls have a plain form too, without a result; fields are read only with their type.
      if (!field) DynCaller::Add(platform::JavaObject::StaticType(), op, /*generic=*/false, /*isStatic=*/false, call);
    }
  });
}

}  // namespace game
