// Wrappers of the script core's classes (host/script): the data components, the array helper, calls by name.
#include "host/script/CustomBehaviour.h"
#include "host/script/DynCaller.h"
#include "host/script/ElementsMapper.h"
#include "host/script/HostArray.h"
#include "host/script/Native.h"
#include "host/script/UserData.h"
#include "host/script/ZynScriptManager.h"
#include "host/wrap/WrapCore.h"
#include "host/wrap/Wraps.h"

// Designer data, read by scripts only through the lookups.
MORLUNE_DONOT_WRAP(game::CustomBehaviour, "objs", "vector2s", "vector3s", "quaternions", "strings", "bools", "numbers",
                   "rectoffsets")

namespace game::wrap {

namespace {

using CB = CustomBehaviour;

// Each lookup takes an index (a number) or a name (a string); the overload test picks one.
double NumberI(CB& c, int32_t i) { return c.GetNumber(i); }
// A null name is no pair's name: the lookup gives what a missing name gives.
constexpr int32_t kNoPair = -1;
// The conditional also picks the host overload: a name calls the lookup by string, while null
// calls the lookup by index with -1, which is no pair's position.
double NumberN(CB& c, std::optional<std::string> n) { return n ? c.GetNumber(*n) : c.GetNumber(kNoPair); }
bool BoolI(CB& c, int32_t i) { return c.GetBool(i); }
bool BoolN(CB& c, std::optional<std::string> n) { return n ? c.GetBool(*n) : c.GetBool(kNoPair); }
std::string StringI(CB& c, int32_t i) { return c.GetString(i); }
// A null name therefore gives the same text as an index that has no pair, and the empty optional
// is never read.
std::string StringN(CB& c, std::optional<std::string> n) { return n ? c.GetString(*n) : c.GetString(kNoPair); }
// Hands back a bare pointer, so null can stand for an object that is not there.
velmar::SceneObject* SceneObjectI(CB& c, int32_t i) { return c.GetSceneObject(i); }
velmar::SceneObject* SceneObjectN(CB& c, std::optional<std::string> n) {
  return n ? c.GetSceneObject(*n) : c.GetSceneObject(kNoPair);
}
velmar::Vector2 Vector2I(CB& c, int32_t i) { return c.GetVector2(i); }
velmar::Vector2 Vector2N(CB& c, std::optional<std::string> n) { return n ? c.GetVector2(*n) : c.GetVector2(kNoPair); }
velmar::Vector3 Vector3I(CB& c, int32_t i) { return c.GetVector3(i); }
velmar::Vector3 Vector3N(CB& c, std::optional<std::string> n) { return n ? c.GetVector3(*n) : c.GetVector3(kNoPair); }
velmar::Quaternion QuaternionI(CB& c, int32_t i) { return c.GetQuaternion(i); }
// The rotation lookup follows the same rule, so a null name yields whatever GetQuaternion returns
// for index -1.
velmar::Quaternion QuaternionN(CB& c, std::optional<std::string> n) { return n ? c.GetQuaternion(*n) : c.GetQuaternion(kNoPair); }
velmar::RectOffset RectOffsetI(CB& c, int32_t i) { return c.GetRectOffset(i); }
velmar::RectOffset RectOffsetN(CB& c, std::optional<std::string> n) { return n ? c.GetRectOffset(*n) : c.GetRectOffset(kNoPair); }

}  // namespace

// The event members are bound as fields directly on the component, without adapters. Each lookup
// name carries two functions, the index form first and the name form second, and a new data kind
// needs both to behave like the others.
void CustomBehaviourWrap::Register(zyn_context* ctx) {
  ClassDef<CB>("Game", "CustomBehaviour", "VelmarEngine.ScriptBehaviour")
      .constructor<&New<CB>>()
      .field<&CB::onCreate>("onCreate")
      .field<&CB::onFirstFrame>("onFirstFrame")
      .field<&CB::onEditorReset>("onEditorReset")
      .field<&CB::onFocusChanged>("onFocusChanged")
      .field<&CB::onPauseChanged>("onPauseChanged")
      .field<&CB::onAppQuit>("onAppQuit")
      .field<&CB::onContactBegin>("onContactBegin")
      .field<&CB::onContactStay>("onContactStay")
      .field<&CB::onContactEnd>("onContactEnd")
      .field<&CB::onContactBegin2D>("onContactBegin2D")
      .field<&CB::onContactStay2D>("onContactStay2D")
      .field<&CB::onContactEnd2D>("onContactEnd2D")
      .field<&CB::onMoverHit>("onMoverHit")
      .field<&CB::onTeardown>("onTeardown")
      .field<&CB::onDeactivated>("onDeactivated")
      .field<&CB::onActivated>("onActivated")
      .field<&CB::onParticleHit>("onParticleHit")
      .field<&CB::onOverlapBegin>("onOverlapBegin")
      .field<&CB::onOverlapStay>("onOverlapStay")
      .field<&CB::onOverlapEnd>("onOverlapEnd")
      .field<&CB::onOverlapBegin2D>("onOverlapBegin2D")
      .field<&CB::onOverlapStay2D>("onOverlapStay2D")
      .field<&CB::onOverlapEnd2D>("onOverlapEnd2D")
      .method<&NumberI, &NumberN>("GetNumber")
      .method<&BoolI, &BoolN>("GetBool")
      .method<&StringI, &StringN>("GetString")
      .method<&SceneObjectI, &SceneObjectN>("GetSceneObject")
      .method<&Vector2I, &Vector2N>("GetVector2")
      .method<&Vector3I, &Vector3N>("GetVector3")
      .method<&QuaternionI, &QuaternionN>("GetQuaternion")
      .method<&RectOffsetI, &RectOffsetN>("GetRectOffset")
      .Register(ctx);
}

}  // namespace game::wrap

namespace game::wrap {

namespace {

// The form with a list of type arguments stays host-only (the SDK bridge's calls).
velmar::VelmarObject* Target(const VarValue& obj) { return obj.isObject() ? obj.asObject() : nullptr; }

// The target arrives as a VarValue, so a script may pass null or something that is not an object.
// Target turns both into a null pointer, and DynCaller is then called with that null and objType.
VarValue Invoke(velmar::Type* objType, VarValue obj, std::string methodName, velmar::Type* retGenericType,
                std::vector<VarValue> args) {
  return DynCaller::Invoke(objType, Target(obj), methodName, retGenericType, args);
}

// Treats the target as Invoke does. The extra javaMethod sits between the return type and the
// argument list, so the two calls cannot be swapped without moving the arguments.
VarValue JavaInvoke(velmar::Type* objType, VarValue obj, std::string methodName, velmar::Type* retGenericType,
                    std::string javaMethod, std::vector<VarValue> args) {
  return DynCaller::JavaInvoke(objType, Target(obj), methodName, retGenericType, javaMethod, args);
}

}  // namespace

// Both calls are static, so a script needs no instance to use them, although a constructor is
// bound as well.
void DynCallerWrap::Register(zyn_context* ctx) {
  ClassDef<DynCaller>("Game", "DynCaller")
      .constructor<&New<DynCaller>>()
      .static_method<&Invoke>("Invoke")
      .static_method<&JavaInvoke>("JavaInvoke")
      .Register(ctx);
}

}  // namespace game::wrap

namespace game::wrap {

namespace {

// The form with a name alone returns the scene object itself.
velmar::SceneObject* Element1(ElementsMapper& m, std::string name) { return m.GetElement(name); }
// The form with a type returns a component instead. The type comes first and the name second, so
// the two forms differ in their number of arguments as well as in their result.
velmar::Component* Element2(ElementsMapper& m, velmar::Type* type, std::string name) {
  return m.GetElement(type, name);
}

}  // namespace

// Both GetElement forms share one script name, the shorter one listed first. GetPanel and
// panelCount need no adapter and are bound straight to the class.
void ElementsMapperWrap::Register(zyn_context* ctx) {
  ClassDef<ElementsMapper>("Game", "ElementsMapper", "VelmarEngine.ScriptBehaviour")
      .constructor<&New<ElementsMapper>>()
      .field<&ElementsMapper::Panels>("Panels")
      .field<&ElementsMapper::Elements>("Elements")
      .readonly<&ElementsMapper::panelCount>("panelCount")
      .method<&ElementsMapper::GetPanel>("GetPanel")
      .method<&Element1, &Element2>("GetElement")
      .Register(ctx);
}

}  // namespace game::wrap

namespace game::wrap {

// A class without base or constructor whose two static functions read the
// stack themselves: their argument lists vary (the key may be left out).
void UserDataWrap::Register(zyn_context* ctx) {
  // The signatures after each function list the accepted shapes, since the function itself takes
  // the raw stack. For get these are the object alone or the object and a key; for set the value
  // is always last, so the key, when given, sits in the middle. A change to what the functions
  // read must be repeated in these lists.
  ClassDef<UserData>("Game", "UserData")
      .without_get_type()
      .static_thunk<&UserData::get, VarValue(velmar::SceneObject&), VarValue(velmar::SceneObject&, std::string)>("get")
      .static_thunk<&UserData::set, void(velmar::SceneObject&, VarValue),
                    void(velmar::SceneObject&, std::string, VarValue)>("set")
      .Register(ctx);
}

}  // namespace game::wrap

namespace game::wrap {

namespace {

// ClassDef needs a host type to hang the functions on, and the array helpers are free functions,
// so this declares one under the script's name for it.
MORLUNE_STATIC_CLASS(ArrayHelperClass, "ArrayHelper")

// ---- ArrayHelper: scripts read host arrays through these.
HostArray* AsArray(velmar::VelmarObject* o) {
  // Null is passed back instead of thrown, because the callers differ: the length of a null array
  // is 0, while reading or writing an element of one is an error.
  if (!o) return nullptr;
  auto* a = dynamic_cast<HostArray*>(o);
  // The cast gives null for an object of any other class, and the message names the object's real
  // type so the script's mistake can be found.
  if (!a) throw InvalidCast("Unable to cast object of type '" + o->GetType().Name() + "' to type 'Array'");
  return a;
}
// A null array counts as empty, so a script loop over its length simply does not run. An object
// that is not an array still throws InvalidCast.
int32_t GetArrayLength(velmar::VelmarObject* o) {
  HostArray* a = AsArray(o);
  return a ? a->Length() : 0;
}
// There is no element to give back for a null array, so this throws where GetArrayLength answers
// 0. The index goes to HostArray::Get as it came.
VarValue GetArrayValue(velmar::VelmarObject* o, int32_t i) {
  HostArray* a = AsArray(o);
  if (!a) throw NullReference("the array is null");
  return a->Get(i);
}
// Null is refused before the write, as in GetArrayValue. The value is passed on as a VarValue, so
// fitting it to the element type is left to HostArray::Set.
void SetArrayValue(velmar::VelmarObject* o, int32_t i, VarValue v) {
  HostArray* a = AsArray(o);
  if (!a) throw NullReference("the array is null");
  a->Set(i, v);
}

}  // namespace

// All three functions are static and take the array as their first argument; no constructor is
// bound.
void ArrayHelperWrap::Register(zyn_context* ctx) {
  ClassDef<ArrayHelperClass>("Game", "ArrayHelper")
      .static_method<&GetArrayLength>("GetArrayLength")
      .static_method<&GetArrayValue>("GetArrayValue")
      .static_method<&SetArrayValue>("SetArrayValue")
      .Register(ctx);
}

}  // namespace game::wrap
