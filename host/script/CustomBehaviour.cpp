#include "host/script/CustomBehaviour.h"

#include "engine/scene/FieldRegistry.h"
#include "engine/scene/FieldTable.h"

namespace game {

namespace {

template <typename Pair>
int32_t IndexOf(const std::vector<Pair>& pairs, std::string_view name) {
  for (size_t i = 0; i < pairs.size(); ++i) {
    if (pairs[i].Name == name) return static_cast<int32_t>(i);
  }
  return -1;
}

template <typename Pair, typename V>
V ValueAt(const std::vector<Pair>& pairs, int32_t index, V otherwise) {
  if (index >= 0 && static_cast<size_t>(index) < pairs.size()) return pairs[static_cast<size_t>(index)].Value;
  return otherwise;
}

// A copy runs, so that a callback that replaces itself (or destroys this
// component) does not free the function while it executes.
template <typename F, typename... A>
void Fire(const F& field, A... args) {
  if (!field) return;
  F call = field;
  call(args...);
}

}  // namespace

double CustomBehaviour::GetNumber(int32_t index) const { return ValueAt(numbers, index, 0.0); }
double CustomBehaviour::GetNumber(std::string_view name) const { return GetNumber(IndexOf(numbers, name)); }
bool CustomBehaviour::GetBool(int32_t index) const { return ValueAt(bools, index, false); }
bool CustomBehaviour::GetBool(std::string_view name) const { return GetBool(IndexOf(bools, name)); }
std::string CustomBehaviour::GetString(int32_t index) const { return ValueAt(strings, index, std::string()); }
std::string CustomBehaviour::GetString(std::string_view name) const { return GetString(IndexOf(strings, name)); }
velmar::SceneObject* CustomBehaviour::GetSceneObject(int32_t index) const {
  return ValueAt(objs, index, velmar::Ref<velmar::SceneObject>()).Get();
}
velmar::SceneObject* CustomBehaviour::GetSceneObject(std::string_view name) const {
  return GetSceneObject(IndexOf(objs, name));
}
velmar::Vector2 CustomBehaviour::GetVector2(int32_t index) const { return ValueAt(vector2s, index, velmar::Vector2{}); }
velmar::Vector2 CustomBehaviour::GetVector2(std::string_view name) const { return GetVector2(IndexOf(vector2s, name)); }
velmar::Vector3 CustomBehaviour::GetVector3(int32_t index) const { return ValueAt(vector3s, index, velmar::Vector3{}); }
velmar::Vector3 CustomBehaviour::GetVector3(std::string_view name) const { return GetVector3(IndexOf(vector3s, name)); }
velmar::Quaternion CustomBehaviour::GetQuaternion(int32_t index) const {
  return ValueAt(quaternions, index, velmar::Quaternion::identity());
}
velmar::Quaternion CustomBehaviour::GetQuaternion(std::string_view name) const {
  return GetQuaternion(IndexOf(quaternions, name));
}
velmar::RectOffset CustomBehaviour::GetRectOffset(int32_t index) const {
  return ValueAt(rectoffsets, index, velmar::RectOffset(0, 0, 0, 0));
}
velmar::RectOffset CustomBehaviour::GetRectOffset(std::string_view name) const {
  return GetRectOffset(IndexOf(rectoffsets, name));
}

void CustomBehaviour::Awake() { Fire(onCreate); }
void CustomBehaviour::Start() { Fire(onFirstFrame); }
void CustomBehaviour::OnEnable() { Fire(onActivated); }
void CustomBehaviour::OnDisable() { Fire(onDeactivated); }
void CustomBehaviour::OnDestroy() { Fire(onTeardown); }
void CustomBehaviour::OnApplicationPause(bool paused) { Fire(onPauseChanged, paused); }
void CustomBehaviour::OnApplicationFocus(bool focused) { Fire(onFocusChanged, focused); }
void CustomBehaviour::OnApplicationQuit() { Fire(onAppQuit); }
void CustomBehaviour::OnOverlapBegin(velmar::Collider& other) { Fire(onOverlapBegin, &other); }
void CustomBehaviour::OnOverlapStay(velmar::Collider& other) { Fire(onOverlapStay, &other); }
void CustomBehaviour::OnOverlapEnd(velmar::Collider& other) { Fire(onOverlapEnd, &other); }
void CustomBehaviour::OnOverlapBegin2D(velmar::Collider2D& other) { Fire(onOverlapBegin2D, &other); }
void CustomBehaviour::OnOverlapStay2D(velmar::Collider2D& other) { Fire(onOverlapStay2D, &other); }
void CustomBehaviour::OnOverlapEnd2D(velmar::Collider2D& other) { Fire(onOverlapEnd2D, &other); }
void CustomBehaviour::OnContactBegin(velmar::Collision& contact) { Fire(onContactBegin, &contact); }
void CustomBehaviour::OnContactStay(velmar::Collision& contact) { Fire(onContactStay, &contact); }
void CustomBehaviour::OnContactEnd(velmar::Collision& contact) { Fire(onContactEnd, &contact); }
void CustomBehaviour::OnContactBegin2D(velmar::Collision2D& contact) { Fire(onContactBegin2D, &contact); }
void CustomBehaviour::OnContactStay2D(velmar::Collision2D& contact) { Fire(onContactStay2D, &contact); }
void CustomBehaviour::OnContactEnd2D(velmar::Collision2D& contact) { Fire(onContactEnd2D, &contact); }
void CustomBehaviour::OnControllerColliderHit(velmar::ControllerColliderHit& hit) { Fire(onMoverHit, &hit); }

void CustomBehaviour::OnDestroyed() {
  for (Action* a : {&onCreate, &onFirstFrame, &onEditorReset, &onAppQuit, &onTeardown, &onDeactivated, &onActivated})
    *a = nullptr;
  onFocusChanged = nullptr;
  onPauseChanged = nullptr;
  for (CollisionAction* a : {&onContactBegin, &onContactStay, &onContactEnd}) *a = nullptr;
  for (Collision2DAction* a : {&onContactBegin2D, &onContactStay2D, &onContactEnd2D}) *a = nullptr;
  onMoverHit = nullptr;
  for (ColliderAction* a : {&onOverlapBegin, &onOverlapStay, &onOverlapEnd}) *a = nullptr;
  for (Collider2DAction* a : {&onOverlapBegin2D, &onOverlapStay2D, &onOverlapEnd2D}) *a = nullptr;
  onParticleHit = nullptr;
  ScriptBehaviour::OnDestroyed();
}

// ---- fields ----------------------------------------------------------------------------

namespace {

template <typename Pair>
void DeclarePair(velmar::StructFieldTable<Pair>& t) {
  t.Add("Name", &Pair::Name);
  t.Add("Value", &Pair::Value);
}

}  // namespace

void CustomBehaviour::SceneObjectPair::DeclareFields(velmar::StructFieldTable<SceneObjectPair>& t) { DeclarePair(t); }
void CustomBehaviour::Vector2Pair::DeclareFields(velmar::StructFieldTable<Vector2Pair>& t) { DeclarePair(t); }
void CustomBehaviour::Vector3Pair::DeclareFields(velmar::StructFieldTable<Vector3Pair>& t) { DeclarePair(t); }
void CustomBehaviour::QuaternionPair::DeclareFields(velmar::StructFieldTable<QuaternionPair>& t) { DeclarePair(t); }
void CustomBehaviour::StringPair::DeclareFields(velmar::StructFieldTable<StringPair>& t) { DeclarePair(t); }
void CustomBehaviour::BoolPair::DeclareFields(velmar::StructFieldTable<BoolPair>& t) { DeclarePair(t); }
void CustomBehaviour::NumberPair::DeclareFields(velmar::StructFieldTable<NumberPair>& t) { DeclarePair(t); }
void CustomBehaviour::RectOffsetPair::DeclareFields(velmar::StructFieldTable<RectOffsetPair>& t) { DeclarePair(t); }

void CustomBehaviour::DeclareFields(velmar::FieldTable& t) {
  t.Add("objs", &CustomBehaviour::objs);
  t.Add("vector2s", &CustomBehaviour::vector2s);
  t.Add("vector3s", &CustomBehaviour::vector3s);
  t.Add("quaternions", &CustomBehaviour::quaternions);
  t.Add("strings", &CustomBehaviour::strings);
  t.Add("bools", &CustomBehaviour::bools);
  t.Add("numbers", &CustomBehaviour::numbers);
  t.Add("rectoffsets", &CustomBehaviour::rectoffsets);
}


}  // namespace game
