// Wrappers of the boot sequence's classes (host/boot): timers, delayed calls, the platform SDK bridge.
#include "engine/core/Type.h"
#include "engine/scene/SceneObject.h"
#include "host/boot/FixedMessageBox.h"
#include "host/base/Invoker.h"
#include "host/boot/IosSdk.h"
#include "host/boot/SystemSDK.h"
#include "host/boot/Timer.h"
#include "host/wrap/WrapCore.h"
#include "host/wrap/Wraps.h"
#include "platform/java/JavaObject.h"

// The timer table below leaves out container and Update, so scripts can neither reach a timer's
// container nor advance a timer themselves.
MORLUNE_DONOT_WRAP(game::Timer, "container", "Update")

namespace game::wrap {

// Scripts see a timer's state through read-only entries. What they can change goes through
// SetIntervalCall, ResetTimer and Stop, so a new writable entry here would let them bypass those
// methods.
void TimerWrap::Register(zyn_context* ctx) {
  ClassDef<Timer>("Game", "Timer")
      .constructor<&New<Timer, std::string, int32_t, uint32_t, Timer::Callback>>()
      .readonly<&Timer::Name>("Name")
      .readonly<&Timer::Dead>("Dead")
      .readonly<&Timer::MaxTime>("MaxTime")
      .readonly<&Timer::LeftTime>("LeftTime")
      .readonly<&Timer::CallCount>("CallCount")
      .readonly<&Timer::CallCountDelta>("CallCountDelta")
      .readonly<&Timer::Loop>("Loop")
      .readonly<&Timer::TargetInterval>("TargetInterval")
      .method<&Timer::SetIntervalCall>("SetIntervalCall")
      .method<&Timer::ResetTimer>("ResetTimer")
      .method<&Timer::Stop>("Stop")
      .Register(ctx);
}

}  // namespace game::wrap

namespace game::wrap {

namespace {

// ---- Invoker
using OptKey = std::optional<std::string_view>;
// The key is owned by this function's parameter and passed on as a view, so the view is good for
// the length of the call and no longer. A missing key travels as nullopt, which stays distinct
// from an empty string. The callback is moved, not copied.
void BeginInvoke(velmar::SceneObject* go, std::optional<std::string> key, float time, std::function<void()> cb) {
  Invoker::BeginInvoke(go, key ? OptKey(*key) : std::nullopt, time, std::move(cb));
}
// Converts the key exactly as BeginInvoke does, so a call started with a key is ended with the
// same text, and one started without a key is ended by passing none.
void EndInvoke(velmar::SceneObject* go, std::optional<std::string> key) {
  Invoker::EndInvoke(go, key ? OptKey(*key) : std::nullopt);
}
// Asks with the same object and key pair that BeginInvoke was given; nothing is remembered on the
// wrapper side.
bool IsInvoking(velmar::SceneObject* go, std::optional<std::string> key) {
  return Invoker::IsInvoking(go, key ? OptKey(*key) : std::nullopt);
}
// Takes no key, so callbacks added this way cannot be named in a later EndInvoke.
void AddDestroyInvoke(velmar::SceneObject* go, std::function<void()> cb) {
  Invoker::AddDestroyInvoke(go, std::move(cb));
}

}  // namespace

void InvokerWrap::Register(zyn_context* ctx) {
  // The statics take the scene object as their first argument, so a script can use them without
  // creating an Invoker.
  ClassDef<Invoker>("Game", "Invoker", "VelmarEngine.ScriptBehaviour")
      .constructor<&New<Invoker>>()
      .static_method<&BeginInvoke>("BeginInvoke")
      .static_method<&EndInvoke>("EndInvoke")
      .static_method<&IsInvoking>("IsInvoking")
      .static_method<&AddDestroyInvoke>("AddDestroyInvoke")
      .Register(ctx);
}

}  // namespace game::wrap

// The host keeps these entry points for itself. What scripts get instead is the set of static
// callback properties in the table below, which they assign.
MORLUNE_DONOT_WRAP(game::IosSdk, "CallSDKInitBack", "CallLoginBack", "CallPayBack", "CallSerVerListBack",
                   "CallSDKGetCurrFlag", "CallSDKLogout", "CallSDKMiscData", "CallSDKInitStage", "CallSDKExit")

namespace game::wrap {

namespace {
// Takes its strings by value, so the text is owned here while the SDK call runs.
void IosCallSDkFunc(std::string type, std::string jsonpara) { IosSdk::IosCallSDkFunc(type, jsonpara); }
void IosCallUIActiveInit() { IosSdk::IosCallUIActiveInit(); }
}  // namespace

void IosSdkWrap::Register(zyn_context* ctx) {
  // Each static variable is named twice, once as the getter and once as the setter, which makes it
  // both readable and assignable from scripts. Being static, these are shared: a second script
  // that assigns onIosPayBack changes it for the first one too.
  ClassDef<IosSdk>("Game", "IosSdk", "VelmarEngine.ScriptBehaviour")
      .constructor<&New<IosSdk>>()
      .static_property<&IosSdk::onIosInitBack, &IosSdk::onIosInitBack>("onIosInitBack")
      .static_property<&IosSdk::onIosLoginBack, &IosSdk::onIosLoginBack>("onIosLoginBack")
      .static_property<&IosSdk::onIosPayBack, &IosSdk::onIosPayBack>("onIosPayBack")
      .static_property<&IosSdk::onIosGetSerVerList, &IosSdk::onIosGetSerVerList>("onIosGetSerVerList")
      .static_property<&IosSdk::getCurrFlag, &IosSdk::getCurrFlag>("getCurrFlag")
      .static_property<&IosSdk::onIosLogout, &IosSdk::onIosLogout>("onIosLogout")
      .static_property<&IosSdk::onGetIosSwithAndChannelIdAndMasterId, &IosSdk::onGetIosSwithAndChannelIdAndMasterId>(
          "onGetIosSwithAndChannelIdAndMasterId")
      .static_property<&IosSdk::isInited, &IosSdk::isInited>("isInited")
      .static_property<&IosSdk::onIosExit, &IosSdk::onIosExit>("onIosExit")
      .static_method<&IosCallSDkFunc>("IosCallSDkFunc")
      .static_method<&IosCallUIActiveInit>("IosCallUIActiveInit")
      .Register(ctx);
}

}  // namespace game::wrap

MORLUNE_DONOT_WRAP(game::SystemSDK, "onCsMessage", "Destroy")

namespace game::wrap {

namespace {

// The result type of a Java call as scripts give it: null for none, a type
// name ("Boolean", "String", "java.lang.String" …) or the type of a Java object class.
platform::JavaType ResultType(const VarValue& genericType) {
  // Null is a valid answer here, not an error: it says that the Java method returns nothing.
  if (genericType.isNull()) return platform::JavaType::Void;
  if (genericType.isString()) {
    // An unknown name is refused at once with the name in the message, so a misspelt type is not
    // taken for Void.
    if (auto t = platform::JavaTypeFromName(genericType.asString())) return *t;
    throw InvalidCast("'" + genericType.asString() + "' is not a Java result type");
  }
  if (genericType.isObject()) {
    // An object that is not a Type makes the cast give null and falls through to the throw at the
    // end.
    if (const auto* type = dynamic_cast<const velmar::Type*>(genericType.asObject())) return JavaResultType(type);
  }
  // Reached by values that are neither null nor a string nor a Type object, for example a number.
  throw InvalidCast(genericType.ToString() + " is not a Java result type");
}

// An absent classMethod becomes an empty string, so the SDK cannot tell the two apart, while
// classField stays optional and keeps that difference. ResultType runs while the arguments are
// being built, so a bad result type throws before the Java call starts.
VarValue JavaCaller(std::string className, std::optional<std::string> classField,
                    std::optional<std::string> classMethod, std::string methodName, std::string javaMethod,
                    VarValue genericType, std::vector<VarValue> args) {
  return SystemSDK::JavaCaller(className, classField, classMethod.value_or(std::string()), methodName, javaMethod,
                               ResultType(genericType), args);
}

}  // namespace

void SystemSDKWrap::Register(zyn_context* ctx) {
  // The four callbacks are static and readable as well as assignable, so they belong to the class
  // and not to one SystemSDK component.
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

namespace game::wrap {

namespace {

// FixedMessageBoxClass is the type that the table below binds under the script name
// FixedMessageBox; the work itself is done by FixedMessageBox::Show.
MORLUNE_STATIC_CLASS(FixedMessageBoxClass, "FixedMessageBox")

void ShowFixedMessageBox(std::string text, std::function<void(bool)> callback) {
  FixedMessageBox::Show(text, std::move(callback));
}

}  // namespace

void FixedMessageBoxWrap::Register(zyn_context* ctx) {
  ClassDef<FixedMessageBoxClass>("Game", "FixedMessageBox")
      .constructor<&New<FixedMessageBoxClass>>()
      .static_method<&ShowFixedMessageBox>("Show")
      .Register(ctx);
}

}  // namespace game::wrap
