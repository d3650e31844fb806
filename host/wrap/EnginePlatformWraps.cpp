// Static engine services of module VelmarEngine: Application, Time, Prefs, SceneManager.
#include <functional>

#include "engine/loop/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneManager.h"
#include "host/wrap/WrapCore.h"
#include "host/wrap/Wraps.h"

namespace game::wrap {

using velmar::Application;
using velmar::Prefs;
using velmar::Time;

namespace {

// Each class exists to give ClassDef a type for a service that has static members only. The Class
// suffix avoids a clash with velmar::Application, velmar::Time and velmar::Prefs, which are in
// scope through the using lines.
MORLUNE_STATIC_CLASS(ApplicationClass, "Application")
MORLUNE_STATIC_CLASS(TimeClass, "Time")
MORLUNE_STATIC_CLASS(PrefsClass, "Prefs")
MORLUNE_STATIC_CLASS(SceneManagerClass, "SceneManager")
MORLUNE_STATIC_CLASS(ResourcesClass, "Resources")

std::string PersistentPath() { return Application::persistentDataPath(); }
// The text is returned by value, so what the script receives does not depend on the engine's own
// string.
std::string StreamingPath() { return Application::streamingAssetsPath(); }
std::string AppVersion() { return Application::version(); }
std::string AppIdentifier() { return Application::identifier(); }
// Scripts get a bare number to compare with RuntimePlatform, where for example 11 is Android.
// RuntimePlatformEnum registers that enumeration without a C++ type, so the cast is made here.
int32_t AppPlatform() { return static_cast<int32_t>(Application::platform()); }
bool AppMobile() { return Application::isMobilePlatform(); }
// Quitting without a code reports 0, by convention success.
void Quit0() { Application::Quit(0); }
void Quit1(int32_t code) { Application::Quit(code); }

// The forms ending in 1 leave the fallback to Prefs, those ending in 2 pass the script's own. They
// are separate functions because a function pointer has no default arguments.
int32_t PrefsGetInt1(std::string k) { return Prefs::GetInt(k); }
int32_t PrefsGetInt2(std::string k, int32_t d) { return Prefs::GetInt(k, d); }
float PrefsGetFloat1(std::string k) { return Prefs::GetFloat(k); }
float PrefsGetFloat2(std::string k, float d) { return Prefs::GetFloat(k, d); }
std::string PrefsGetString1(std::string k) { return Prefs::GetString(k); }
std::string PrefsGetString2(std::string k, std::string d) { return Prefs::GetString(k, d); }
// The setters and deletes only forward the change; none of them calls Save, which scripts reach as
// a separate method.
void PrefsSetInt(std::string k, int32_t v) { Prefs::SetInt(k, v); }
void PrefsSetFloat(std::string k, float v) { Prefs::SetFloat(k, v); }
void PrefsSetString(std::string k, std::string v) { Prefs::SetString(k, v); }
bool PrefsHasKey(std::string k) { return Prefs::HasKey(k); }
void PrefsDeleteKey(std::string k) { Prefs::DeleteKey(k); }
void PrefsDeleteAll() { Prefs::DeleteAll(); }
// Prefs::Save reports failure as a text and success as an empty one. Turning the text into an
// exception means a script cannot overlook a failed save, as it could a returned string.
void PrefsSave() {
  if (std::string err = Prefs::Save(); !err.empty()) throw std::runtime_error(err);
}

// An unknown name is an error here: "Menu2" without such a scene throws "no scene named 'Menu2'".
// ResourcesLoad differs, giving null for a missing template, which the script has to check.
void LoadSceneByName(std::string name) {
  if (!velmar::SceneManager::LoadScene(name)) throw std::invalid_argument("no scene named '" + name + "'");
}
/// The template "<resources folder>/<name>.json", or null when there is none (or it is malformed: logged).
velmar::Ref<velmar::Template> ResourcesLoad(std::string name) { return velmar::Resources::Load(name); }
// Asks for the active scene on each call and keeps nothing, so the answer follows scene changes.
std::string ActiveSceneName() { return velmar::SceneManager::GetActiveScene().name(); }

/// (advertising id, tracking enabled, error)
using AdvertisingIdentifierCallback = std::function<void(std::string, bool, std::string)>;
// This platform has no advertising identifier. The request says so by its result, and the caller's callback
// hears it at once with the error, so a script waiting for the answer does not wait forever.
bool RequestAdvertisingIdentifierAsync(AdvertisingIdentifierCallback callback) {
  // The test matters because calling an empty std::function throws. The callback runs before the
  // function returns, so a script must have set up whatever its callback uses before making the
  // request.
  if (callback) callback("", false, "no advertising identifier on this platform");
  return false;
}

}  // namespace

// The properties have getters only, so scripts can read these values but not assign them. Quit
// takes either no argument or an exit code.
void ApplicationWrap::Register(zyn_context* ctx) {
  ClassDef<ApplicationClass>("VelmarEngine", "Application")
      .constructor<&New<ApplicationClass>>()
      .static_property<&PersistentPath>("persistentDataPath")
      .static_property<&StreamingPath>("streamingAssetsPath")
      .static_property<&AppVersion>("version")
      .static_property<&AppIdentifier>("identifier")
      .static_property<&AppPlatform>("platform")
      .static_property<&AppMobile>("isMobilePlatform")
      .static_method<&Quit0, &Quit1>("Quit")
      .static_method<&RequestAdvertisingIdentifierAsync>("RequestAdvertisingIdentifierAsync")
      .Register(ctx);
}

// Only fixedDeltaTime and timeScale have a setter; the other values are read-only for scripts.
void TimeWrap::Register(zyn_context* ctx) {
  ClassDef<TimeClass>("VelmarEngine", "Time")
      .constructor<&New<TimeClass>>()
      .static_property<&Time::time>("time")
      .static_property<&Time::deltaTime>("deltaTime")
      .static_property<&Time::unscaledTime>("unscaledTime")
      .static_property<&Time::unscaledDeltaTime>("unscaledDeltaTime")
      .static_property<&Time::realtimeSinceStartup>("realtimeSinceStartup")
      .static_property<&Time::fixedDeltaTime, &Time::SetFixedDeltaTime>("fixedDeltaTime")
      .static_property<&Time::timeScale, &Time::SetTimeScale>("timeScale")
      .static_property<&Time::frameCount>("frameCount")
      .Register(ctx);
}

// The value's type is part of the method name, so the script chooses it by the call: GetInt,
// GetFloat or GetString. Within each name the number of arguments tells whether a fallback was
// given.
void PrefsWrap::Register(zyn_context* ctx) {
  ClassDef<PrefsClass>("VelmarEngine", "Prefs")
      .constructor<&New<PrefsClass>>()
      .static_method<&PrefsGetInt1, &PrefsGetInt2>("GetInt")
      .static_method<&PrefsGetFloat1, &PrefsGetFloat2>("GetFloat")
      .static_method<&PrefsGetString1, &PrefsGetString2>("GetString")
      .static_method<&PrefsSetInt>("SetInt")
      .static_method<&PrefsSetFloat>("SetFloat")
      .static_method<&PrefsSetString>("SetString")
      .static_method<&PrefsHasKey>("HasKey")
      .static_method<&PrefsDeleteKey>("DeleteKey")
      .static_method<&PrefsDeleteAll>("DeleteAll")
      .static_method<&PrefsSave>("Save")
      .Register(ctx);
}

// GetActiveSceneName hands out just the name, so this class gives scripts no scene object to hold
// on to.
void SceneManagerWrap::Register(zyn_context* ctx) {
  ClassDef<SceneManagerClass>("VelmarEngine", "SceneManager")
      .constructor<&New<SceneManagerClass>>()
      .static_method<&LoadSceneByName>("LoadScene")
      .static_method<&ActiveSceneName>("GetActiveSceneName")
      .Register(ctx);
}

// Load is the only member, and no constructor is registered, unlike for the four classes above.
void ResourcesWrap::Register(zyn_context* ctx) {
  ClassDef<ResourcesClass>("VelmarEngine", "Resources").static_method<&ResourcesLoad>("Load").Register(ctx);
}

}  // namespace game::wrap
