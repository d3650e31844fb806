// Host services of module Game: ArrayHelper, Timer's neighbours, configuration, logging.
#include "engine/scene/SceneObject.h"
#include "host/base/BugReport.h"
#include "host/base/Config.h"
#include "host/base/DonotDestroyManager.h"
#include "host/base/EditorUtility.h"
#include "host/base/Log.h"
#include "host/base/MemValueRegister.h"
#include "host/boot/Invoker.h"
#include "host/script/HostArray.h"
#include "host/wrap/WrapCore.h"
#include "host/wrap/Wraps.h"

namespace game::wrap {

namespace {

// Publishes the game's host services to scripts as classes of module Game. A script call lands on
// a small free function in the unnamed namespace, which adapts the arguments (casts an object,
// turns an optional key into a view, turns any value into text) and forwards to the static host
// service. The Register methods further down bind those functions to their script names. The empty
// types declared here give ClassDef a C++ type for services used only through static members;
// Invoker needs none, because it is registered as itself. The adapters keep no state of their own,
// so whatever persists between calls lives in the host services.
MORLUNE_STATIC_CLASS(ArrayHelperClass, "ArrayHelper")
MORLUNE_STATIC_CLASS(EditorUtilityClass, "EditorUtility")
MORLUNE_STATIC_CLASS(BuildDefinesClass, "BuildDefines")
MORLUNE_STATIC_CLASS(DonotDestroyManagerClass, "DonotDestroyManager")
MORLUNE_STATIC_CLASS(ConfigClass, "Config")
MORLUNE_STATIC_CLASS(LogClass, "Log")
MORLUNE_STATIC_CLASS(MemValueRegisterClass, "MemValueRegister")

// ---- ArrayHelper: scripts read host arrays through these.
HostArray* AsArray(velmar::VelmarObject* o) {
  // Null is passed back rather than rejected, so each caller decides what it means: GetArrayLength
  // answers 0, while the element accessors throw.
  if (!o) return nullptr;
  // The pointer form of dynamic_cast yields null on a mismatch instead of throwing std::bad_cast,
  // which lets the next line raise the script-facing error with the object's real type name.
  auto* a = dynamic_cast<HostArray*>(o);
  // Reached only for a real object that is not an array. An object whose type is named Texture2D
  // gives "Unable to cast object of type 'Texture2D' to type 'Array'".
  if (!a) throw InvalidCast("Unable to cast object of type '" + o->GetType().Name() + "' to type 'Array'");
  return a;
}
// A null array counts as empty, so a script loop bounded by this length simply does not run. An
// object that is not an array still throws from AsArray.
int32_t GetArrayLength(velmar::VelmarObject* o) {
  HostArray* a = AsArray(o);
  return a ? a->Length() : 0;
}
// Reading an element of a null array is an error, unlike asking for its length, because there is
// no value to return. The index reaches HostArray::Get unchanged: no bounds check and no shift
// between one-based and zero-based counting happens here.
VarValue GetArrayValue(velmar::VelmarObject* o, int32_t i) {
  HostArray* a = AsArray(o);
  // Must come before the use of the pointer, since AsArray lets null through.
  if (!a) throw NullReference("the array is null");
  return a->Get(i);
}
// Follows the same null and cast rules as GetArrayValue, so a write to a missing array is reported
// instead of being dropped. The value is passed on as the script gave it; this function does not
// fit it to the element type.
void SetArrayValue(velmar::VelmarObject* o, int32_t i, VarValue v) {
  HostArray* a = AsArray(o);
  if (!a) throw NullReference("the array is null");
  a->Set(i, v);
}

// ---- EditorUtility
std::optional<std::string> GetMoldPath(velmar::VelmarObject* o) { return EditorUtility::GetMoldPath(o); }
// Both arguments are taken as the base VelmarObject and forwarded without a cast, so any check of
// their concrete type belongs to EditorUtility.
velmar::VelmarObject* ConnectSceneObjectToMold(velmar::VelmarObject* o, velmar::VelmarObject* a) {
  return EditorUtility::ConnectSceneObjectToMold(o, a);
}
void WriteAllText(std::string p, std::string t) { EditorUtility::WriteAllText(p, t); }
// The optional result keeps "no text" distinct from a file whose text is the empty string.
std::optional<std::string> ReadAllText(std::string p) { return EditorUtility::ReadAllText(p); }

// ---- Invoker
using OptKey = std::optional<std::string_view>;
// The key is held by value so that the view built from it stays valid for the whole call. That
// view dies when this function returns, so code behind Invoker::BeginInvoke may not hold on to it
// without copying the characters.
void BeginInvoke(velmar::SceneObject* go, std::optional<std::string> key, float time, std::function<void()> cb) {
  // The key is converted by hand so that its absence survives: no key becomes nullopt, "a" becomes
  // a view of one character, and "" becomes a present view of length 0, which is not the same as
  // no key. The callback is moved, so cb must not be used after this line.
  Invoker::BeginInvoke(go, key ? OptKey(*key) : std::nullopt, time, std::move(cb));
}
// Converts the key exactly as BeginInvoke does, so a script that passes the same key, or omits it
// both times, names the same thing to Invoker. Change the conversion in all three functions
// together.
void EndInvoke(velmar::SceneObject* go, std::optional<std::string> key) {
  Invoker::EndInvoke(go, key ? OptKey(*key) : std::nullopt);
}
// A pure query that shares the key conversion of BeginInvoke and EndInvoke; a missing key again
// arrives as nullopt, not as an empty string.
bool IsInvoking(velmar::SceneObject* go, std::optional<std::string> key) {
  return Invoker::IsInvoking(go, key ? OptKey(*key) : std::nullopt);
}
// Takes no key, so a callback added here cannot be named through the key arguments of the other
// Invoker calls.
void AddDestroyInvoke(velmar::SceneObject* go, std::function<void()> cb) {
  Invoker::AddDestroyInvoke(go, std::move(cb));
}

// ---- BuildDefines, Config
std::string Defines() { return BuildDefines::defines; }

// ---- Log: scripts pass any value; its text is logged.
void LogInfo(VarValue m) { Log::log(m.ToString()); }
void LogWarning(VarValue m) { Log::logWarning(m.ToString()); }
// The two error functions have separate C++ names so that each can be given as a template argument
// without a cast; LogWrap binds both to the one script name logError.
void LogError1(VarValue m) { Log::logError(m.ToString()); }
// The context object goes along as a pointer beside the text and is not turned into text itself.
void LogError2(VarValue m, velmar::VelmarObject* context) { Log::logError(m.ToString(), context); }
// Unlike its neighbours, this returns the resulting string to the script.
std::string AppendVerInfo(VarValue m) { return Log::appendVerInfo(m.ToString()); }

// ---- DonotDestroyManager
void DdmAdd(velmar::SceneObject* go) { DonotDestroyManager::Add(go); }
void DdmRemove(velmar::SceneObject* go) { DonotDestroyManager::Remove(go); }
void DdmClear() { DonotDestroyManager::Clear(); }
void DdmLog() { DonotDestroyManager::Log(); }

// ---- MemValueRegister
std::string MvrGetString(std::string k) { return MemValueRegister::GetString(k); }
// Each value type has its own getter and setter, so the script chooses the type by the method name
// and nothing here converts between them.
int32_t MvrGetInt(std::string k) { return MemValueRegister::GetInt(k); }
bool MvrGetBool(std::string k) { return MemValueRegister::GetBool(k); }
void MvrRegString(std::string k, std::string v) { MemValueRegister::RegString(k, v); }
void MvrRegInt(std::string k, int32_t v) { MemValueRegister::RegInt(k, v); }
void MvrRegBool(std::string k, bool v) { MemValueRegister::RegBool(k, v); }

}  // namespace

void ArrayHelperWrap::Register(zyn_context* ctx) {
  // No constructor is registered, so the class offers scripts static calls only.
  ClassDef<ArrayHelperClass>("Game", "ArrayHelper")
      .static_method<&GetArrayLength>("GetArrayLength")
      .static_method<&GetArrayValue>("GetArrayValue")
      .static_method<&SetArrayValue>("SetArrayValue")
      .Register(ctx);
}

void EditorUtilityWrap::Register(zyn_context* ctx) {
  ClassDef<EditorUtilityClass>("Game", "EditorUtility")
      .constructor<&New<EditorUtilityClass>>()
      .static_method<&GetMoldPath>("GetMoldPath")
      .static_method<&ConnectSceneObjectToMold>("ConnectSceneObjectToMold")
      .static_method<&WriteAllText>("WriteAllText")
      .static_method<&ReadAllText>("ReadAllText")
      .Register(ctx);
}

void InvokerWrap::Register(zyn_context* ctx) {
  // Binds the real component class, so it names a script base. VelmarEngine.ScriptBehaviour has to
  // be registered before this runs, which the order of the registration list ensures.
  ClassDef<Invoker>("Game", "Invoker", "VelmarEngine.ScriptBehaviour")
      .constructor<&New<Invoker>>()
      .static_method<&BeginInvoke>("BeginInvoke")
      .static_method<&EndInvoke>("EndInvoke")
      .static_method<&IsInvoking>("IsInvoking")
      .static_method<&AddDestroyInvoke>("AddDestroyInvoke")
      .Register(ctx);
}

void BuildDefinesWrap::Register(zyn_context* ctx) {
  // Only a getter is given for defines, so scripts can read it but have no registered way to
  // assign it.
  ClassDef<BuildDefinesClass>("Game", "BuildDefines")
      .constructor<&New<BuildDefinesClass>>()
      .static_property<&Defines>("defines")
      .Register(ctx);
}

void DonotDestroyManagerWrap::Register(zyn_context* ctx) {
  // The class is static for scripts and gets no constructor. The functions carry a Ddm prefix in
  // C++ only; scripts see the plain names given as strings.
  ClassDef<DonotDestroyManagerClass>("Game", "DonotDestroyManager")
      .static_method<&DdmAdd>("Add")
      .static_method<&DdmRemove>("Remove")
      .static_method<&DdmClear>("Clear")
      .static_method<&DdmLog>("Log")
      .Register(ctx);
}

void ConfigWrap::Register(zyn_context* ctx) {
  // Each property names its static member once, as the getter, which makes the configuration
  // read-only for scripts. Adding the member a second time would make it writable, as svnver is in
  // LogWrap.
  ClassDef<ConfigClass>("Game", "Config")
      .constructor<&New<ConfigClass>>()
      .static_property<&Config::remoteResUrl>("remoteResUrl")
      .static_property<&Config::plat>("plat")
      .static_property<&Config::gameid>("gameid")
      .static_property<&Config::productName>("productName")
      .static_property<&Config::bundleId>("bundleId")
      .static_property<&Config::apkpath>("apkpath")
      .Register(ctx);
}

void LogWrap::Register(zyn_context* ctx) {
  // svnver is listed twice, first for reading and then for writing, so scripts may set it.
  // logError binds two functions under one name: one argument suits LogError1, and a value with a
  // context object suits LogError2.
  ClassDef<LogClass>("Game", "Log")
      .constructor<&New<LogClass>>()
      .static_property<&Log::svnver, &Log::svnver>("svnver")
      .static_method<&LogInfo>("log")
      .static_method<&LogWarning>("logWarning")
      .static_method<&LogError1, &LogError2>("logError")
      .static_method<&AppendVerInfo>("appendVerInfo")
      .Register(ctx);
}

void MemValueRegisterWrap::Register(zyn_context* ctx) {
  ClassDef<MemValueRegisterClass>("Game", "MemValueRegister")
      .constructor<&New<MemValueRegisterClass>>()
      .static_method<&MvrGetString>("GetString")
      .static_method<&MvrGetInt>("GetInt")
      .static_method<&MvrGetBool>("GetBool")
      .static_method<&MvrRegString>("RegString")
      .static_method<&MvrRegInt>("RegInt")
      .static_method<&MvrRegBool>("RegBool")
      .Register(ctx);
}

}  // namespace game::wrap
