// The platform's Java object and class for the scripts (module VelmarEngine).
// Calls with a result go through the generic operations (DynCaller.JavaInvoke);
// these are the plain ones.
#include "host/boot/SystemSDK.h"
#include "host/wrap/WrapCore.h"
#include "host/wrap/Wraps.h"
#include "platform/java/JavaClass.h"
#include "platform/java/JavaObject.h"

namespace game::wrap {

namespace {

using platform::JavaClass;
using platform::JavaObject;
using platform::JavaType;

velmar::Ref<JavaObject> NewObject1(std::string className) { return JavaObject::New(className); }
velmar::Ref<JavaObject> NewObject2(std::string className, std::vector<VarValue> args) {
  return JavaObject::New(className, ToJavaArgs(args));
}
velmar::Ref<JavaClass> NewClass(std::string className) { return velmar::MakeRef<JavaClass>(className); }

void Call1(JavaObject& o, std::string method) { (void)o.Call(method, JavaType::Void); }
void Call2(JavaObject& o, std::string method, std::vector<VarValue> args) {
  (void)o.Call(method, JavaType::Void, ToJavaArgs(args));
}
void CallStatic1(JavaObject& o, std::string method) { (void)o.CallStatic(method, JavaType::Void); }
void CallStatic2(JavaObject& o, std::string method, std::vector<VarValue> args) {
  (void)o.CallStatic(method, JavaType::Void, ToJavaArgs(args));
}
void Dispose(JavaObject& o) { o.Dispose(); }

}  // namespace

void JavaObjectWrap::Register(zyn_context* ctx) {
  AddJavaDynCalls();  // the generic call methods, which scripts reach through DynCaller.JavaInvoke
  ClassDef<JavaObject>("VelmarEngine", "JavaObject")
      .constructor<&NewObject1, &NewObject2>()
      .method<&Call1, &Call2>("Call")
      .method<&CallStatic1, &CallStatic2>("CallStatic")
      .method<&Dispose>("Dispose")
      .Register(ctx);
}

void JavaClassWrap::Register(zyn_context* ctx) {
  ClassDef<JavaClass>("VelmarEngine", "JavaClass", "VelmarEngine.JavaObject").constructor<&NewClass>().Register(ctx);
}

}  // namespace game::wrap
