/*
 * Binds CustomBehaviour so that scripts can attach callbacks to a behaviour and read the values
 * stored with it. The callbacks are exposed as fields of the instance, which a script reads and
 * assigns directly. Stored values go the other way: for each value type two small functions, one
 * by index and one by name, forward to the same getter and are registered together under one
 * script name. Nothing is cached here, so each lookup asks the behaviour again.
 */
#include "host/script/CustomBehaviour.h"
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
// The forwarders come in pairs because a template argument must name one function with one
// signature, while the getter accepts either kind of key.
double NumberN(CB& c, std::string n) { return c.GetNumber(n); }
bool BoolI(CB& c, int32_t i) { return c.GetBool(i); }
bool BoolN(CB& c, std::string n) { return c.GetBool(n); }
std::string StringI(CB& c, int32_t i) { return c.GetString(i); }
std::string StringN(CB& c, std::string n) { return c.GetString(n); }
// The pointer is passed on as the behaviour returns it, with no null check on this side.
velmar::SceneObject* SceneObjectI(CB& c, int32_t i) { return c.GetSceneObject(i); }
velmar::SceneObject* SceneObjectN(CB& c, std::string n) { return c.GetSceneObject(n); }
// Vectors, quaternions and rect offsets are returned by value, so a script that changes the result
// changes its own copy and not the stored data.
velmar::Vector2 Vector2I(CB& c, int32_t i) { return c.GetVector2(i); }
velmar::Vector2 Vector2N(CB& c, std::string n) { return c.GetVector2(n); }
velmar::Vector3 Vector3I(CB& c, int32_t i) { return c.GetVector3(i); }
velmar::Vector3 Vector3N(CB& c, std::string n) { return c.GetVector3(n); }
velmar::Quaternion QuaternionI(CB& c, int32_t i) { return c.GetQuaternion(i); }
velmar::Quaternion QuaternionN(CB& c, std::string n) { return c.GetQuaternion(n); }
velmar::RectOffset RectOffsetI(CB& c, int32_t i) { return c.GetRectOffset(i); }
velmar::RectOffset RectOffsetN(CB& c, std::string n) { return c.GetRectOffset(n); }

}  // namespace

void CustomBehaviourWrap::Register(zyn_context* ctx) {
  // A new stored value type needs three edits: its pair of forwarders above, their joint entry
  // here, and the name of its data in the list of members kept from scripts.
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
