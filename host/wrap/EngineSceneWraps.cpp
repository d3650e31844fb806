// Core engine classes of module VelmarEngine: objects, types, components,
// scene objects and transforms.
#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/core/ReflectionEnums.h"
#include "engine/core/Type.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Component.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/ScriptBehaviour.h"
#include "engine/scene/Transform.h"
#include "host/script/Engine.h"
#include "host/script/Failure.h"
#include "host/wrap/WrapCore.h"
#include "host/wrap/Wraps.h"

namespace game::wrap {

using velmar::Ref;
using velmar::VelmarObject;

namespace {

// ---- VelmarObject
std::string NameGet(VelmarObject& o) { return o.GetName(); }
void NameSet(VelmarObject& o, std::string n) { o.SetName(std::move(n)); }
// Takes a pointer, as do the other static functions on objects here, because a script may pass
// null where a method would need a live object. The delay is left to the engine in this form and
// given by the script in Destroy2.
void Destroy1(VelmarObject* o) { velmar::SceneObject::Destroy(o); }
void Destroy2(VelmarObject* o, float delay) { velmar::SceneObject::Destroy(o, delay); }
void DestroyImmediate(VelmarObject* o) { velmar::SceneObject::DestroyImmediate(o); }
// The mark belongs to a scene object, so a component passes the request on to the one it sits on.
// Null, a component without a scene object and other kinds of object are left alone without an
// error.
void DontDestroyOnLoad(VelmarObject* o) {
  // A dynamic_cast of a null pointer gives null, so a null argument fails both tests and needs no
  // check of its own.
  if (auto* so = dynamic_cast<velmar::SceneObject*>(o)) {
    so->DontDestroyOnLoad();
  } else if (auto* c = dynamic_cast<velmar::Component*>(o); c && c->sceneObject()) {
    c->sceneObject()->DontDestroyOnLoad();
  }
}
/// A copy of a template (a new tree from it), a scene object (a deep copy) or a component (the copy of its
/// scene object, and the copy's component of the same class). Null when a template cannot be built (the
/// reason is in the log), as the engine's own Instantiate gives it.
Ref<VelmarObject> InstantiateUnder(VelmarObject* original, velmar::Transform* parent, bool worldPositionStays) {
  // Has to come first: the casts and the type name in the last line need a live object. IsNull
  // also covers an object that was destroyed while the script still holds it.
  if (VelmarObject::IsNull(original)) throw NullReference("The object to instantiate is null");
  // A null parent is allowed and means no parent. One that was given but has since been destroyed
  // is an error, so that the copy doesn't silently end up at the top level.
  if (parent && VelmarObject::IsNull(parent)) throw NullReference("The parent to instantiate under was destroyed");
  if (auto* t = dynamic_cast<velmar::Template*>(original)) {
    return Ref<VelmarObject>(velmar::Instantiate(*t, parent, worldPositionStays));
  }
  if (auto* o = dynamic_cast<velmar::SceneObject*>(original)) {
    return Ref<VelmarObject>(velmar::Instantiate(*o, parent, worldPositionStays));
  }
  // A component can't be copied alone, so its whole scene object is. One that has no scene object
  // fails this test and ends in the exception below.
  if (auto* c = dynamic_cast<velmar::Component*>(original); c && c->sceneObject()) {
    // Held in a Ref while the component is looked up. If the engine returns no copy, the next line
    // answers null instead of searching in it.
    Ref<velmar::SceneObject> copy = velmar::Instantiate(*c->sceneObject(), parent, worldPositionStays);
    return Ref<VelmarObject>(copy ? copy->GetComponent(c->GetType()) : nullptr);
  }
  // The object is known to be live here, so its class name can go into the message.
  throw InvalidCast("Instantiate takes a template, a scene object or a component, not a " + original->GetType().Name());
}
// The short forms pass false for worldPositionStays, whereas the short form of SetParent and the
// parent setter further down pass true. A script that relies on one default must not expect it of
// the other.
Ref<VelmarObject> Instantiate1(VelmarObject* original) { return InstantiateUnder(original, nullptr, false); }
Ref<VelmarObject> Instantiate2(VelmarObject* original, velmar::Transform* parent) {
  return InstantiateUnder(original, parent, false);
}
Ref<VelmarObject> Instantiate3(VelmarObject* original, velmar::Transform* parent, bool worldPositionStays) {
  return InstantiateUnder(original, parent, worldPositionStays);
}
// Scripts are JavaScript, whose numbers are doubles; integers up to 2^53 keep their exact value in
// this conversion.
double InstanceId(VelmarObject& o) { return static_cast<double>(o.GetInstanceID()); }
std::string ObjToString(VelmarObject& o) { return o.ToString(); }
/// Equality as scripts see it: destroyed objects equal null.
bool ObjEquals(VelmarObject* a, VelmarObject* b) {
  // If either side is null or destroyed, the answer is whether both are: a destroyed object equals
  // null and also equals another destroyed one, but a destroyed object and a live one give true ==
  // false, hence false. The pointers are compared only when both are live.
  bool an = VelmarObject::IsNull(a), bn = VelmarObject::IsNull(b);
  return an || bn ? an == bn : a == b;
}
bool IsNullObj(VelmarObject* o) { return VelmarObject::IsNull(o); }

// ---- Type
std::string TypeName(velmar::Type& t) { return t.Name(); }
// Prefers the path under which scripts know the class and falls back to the engine's name for a
// type without a script class. TypeFind accepts both kinds of name.
std::string TypeFullName(velmar::Type& t) {
  const std::string* path = ZynScriptManager::GetZynType(t);
  return path ? *path : t.Name();
}
bool TypeIsComponent(velmar::Type& t) { return t.IsComponent(); }
// Ref holds a non-const Type while the engine hands out const ones, hence the cast; TypeFind does
// the same.
Ref<velmar::Type> TypeBase(velmar::Type& t) { return Ref<velmar::Type>(const_cast<velmar::Type*>(t.Base())); }
// A strict test: IsOrDerivesFrom accepts the type itself, so that case is excluded first.
// Component is thus no subclass of Component, while Transform is one. A null argument gives false.
bool TypeIsSubclassOf(velmar::Type& t, velmar::Type* other) {
  return other && &t != other && t.IsOrDerivesFrom(*other);
}
// Asks the other way round: Component.IsAssignableFrom(Transform) checks whether Transform is or
// derives from Component. Unlike IsSubclassOf, it is true for the same type.
bool TypeIsAssignableFrom(velmar::Type& t, velmar::Type* other) { return other && other->IsOrDerivesFrom(t); }
// The reflection lookups answer with what the scripts see: a small script run in the VM lists the
// registered classes or one class's members, and the host filters them with the caller's callback.
VarArray ListInScripts(const std::string& src) {
  // Checked before anything touches the script stack, since the engine object or its context may
  // already be gone during shutdown.
  zyn_context* ctx = Engine::engine ? Engine::engine->ctx : nullptr;
  if (!ctx) throw NullReference("the script engine is shut down");
  Native::pushstr(ctx, "reflection");
  // The source is compiled first and run only if that worked, so one result code covers both a
  // syntax error and an exception thrown while running.
  int rc = Native::compilelstr(ctx, 0, src.data(), src.size());
  if (rc == 0) rc = Native::pcall(ctx, 0);
  if (rc != 0) {
    // The message is copied into a string before the pop, because the text belongs to the value on
    // the script stack. The stack has to be balanced on this path as well, or each failed lookup
    // would leave a value behind.
    std::string error = Native::tostr(ctx, -1);
    Native::pop(ctx);
    throw std::runtime_error("reflection lookup failed: " + error);
  }
  // Fetched before the pop for the same reason. A result that isn't an array counts as an empty
  // list.
  VarValue list = Bind::GetVarObject(ctx, -1);
  Native::pop(ctx);
  return list.isArray() ? list.asArray() : VarArray{};
}

/// (type, criteria) → keep it
using TypeFilter = std::function<bool(Ref<velmar::Type>, VarValue)>;
/// (member name, criteria) → keep it; scripts know members by name
using MemberFilter = std::function<bool(std::string, VarValue)>;

/// The runtime types of every registered script class, in registration order, that `filter` keeps
/// (all of them without a filter).
std::vector<Ref<velmar::Type>> TypeFindTypes(TypeFilter filter, VarValue criteria) {
  // Walks the three root namespaces and goes into nested objects and classes. The seen list stops
  // it from looping when objects refer to each other. A function with a prototype is taken for a
  // class; GetType is called inside a try because it may be missing or throw. The type is pushed
  // before the seen test, so a class reachable under two names is listed twice, and the loop below
  // has to drop the repeat.
  const VarArray found = ListInScripts(
      "(function () {"
      "  var out = [], seen = [];"
      "  function walk(v) {"
      "    if (seen.indexOf(v) >= 0) return;"
      "    seen.push(v);"
      "    Object.keys(v).forEach(function (k) {"
      "      var m = v[k];"
      "      if (typeof m === 'function' && m.prototype) {"
      "        try { var t = m.GetType(); if (t) out.push(t); } catch (e) {}"
      "        walk(m);"
      "      } else if (m !== null && typeof m === 'object') walk(m);"
      "    });"
      "  }"
      "  walk(VelmarEngine); walk(Tween); walk(Game);"
      "  return out;"
      "})()");
  std::vector<Ref<velmar::Type>> out;
  for (const VarValue& v : found) {
    // Entries that are not engine Type objects are skipped.
    auto* t = v.isObject() ? dynamic_cast<velmar::Type*>(v.asObject()) : nullptr;
    if (!t) continue;
    bool known = false;
    for (const auto& o : out) known = known || o.Get() == t;
    // The filter is asked only about types not yet in the result. A rejected type is not
    // remembered, so the filter can be asked about it again if the list holds it twice.
    if (!known && (!filter || filter(Ref<velmar::Type>(t), criteria))) out.emplace_back(t);
  }
  return out;
}

/// The script-visible members of the class registered for `t` that `memberType` and `bindingAttr` ask
/// for (methods and properties; instance and static; inherited unless DeclaredOnly; script members are
/// all public) and that `filter` keeps, by name, each name once.
std::vector<std::string> TypeFindMembers(velmar::Type& t, velmar::MemberTypes memberType,
                                         velmar::BindingFlags bindingAttr, MemberFilter filter, VarValue criteria) {
  // A type without a script class has no members that scripts could see, so the answer is empty
  // and no script runs.
  const std::string* path = ZynScriptManager::GetZynType(t);
  if (!path) return {};
  // The class path is inserted as an expression and the loop climbs from that class to its
  // parents; declared is true only in the first round. The climb ends at the built-in
  // Function.prototype, which has no prototype property. Members are examined through their
  // descriptors, since reading them directly would run the getters on a prototype that has no
  // object behind it. Each row is name, static, property, declared, and the loop below reads it by
  // these positions.
  const VarArray found = ListInScripts(
      "(function () {"
      "  var out = [];"
      "  function add(o, isStatic, declared) {"
      "    Object.getOwnPropertyNames(o).forEach(function (k) {"
      "      if (k === 'constructor' || k === 'prototype' || k === 'name' || k === 'length') return;"
      "      var d = Object.getOwnPropertyDescriptor(o, k);"
      "      var prop = !!(d.get || d.set);"
      "      if (prop || typeof d.value === 'function') out.push([k, isStatic, prop, declared]);"
      "    });"
      "  }"
      "  for (var c = " + *path + ", declared = true; typeof c === 'function' && c.prototype;"
      "       c = Object.getPrototypeOf(c), declared = false) {"
      "    add(c.prototype, false, declared);"
      "    add(c, true, declared);"
      "  }"
      "  return out;"
      "})()");
  const auto flags = static_cast<int32_t>(bindingAttr);
  const auto kinds = static_cast<int32_t>(memberType);
  // True if the two values share at least one bit, so a combined request such as Method and
  // Property together accepts either kind.
  auto has = [](int32_t set, auto bit) { return (set & static_cast<int32_t>(bit)) != 0; };
  std::vector<std::string> out;
  // As script members all count as public, a request without the Public flag can't match anything.
  if (!has(flags, velmar::BindingFlags::Public)) return out;
  for (const VarValue& v : found) {
    const VarArray& m = v.asArray();
    const std::string& name = m[0].asString();
    const bool isStatic = m[1].asBool(), isProperty = m[2].asBool(), declared = m[3].asBool();
    // An instance member needs the Instance flag and a static one the Static flag; a request with
    // neither returns nothing.
    if (!has(flags, isStatic ? velmar::BindingFlags::Static : velmar::BindingFlags::Instance)) continue;
    if (!declared && has(flags, velmar::BindingFlags::DeclaredOnly)) continue;
    if (!has(kinds, isProperty ? velmar::MemberTypes::Property : velmar::MemberTypes::Method)) continue;
    // Rows of the class itself come before those of its parents, so a redeclared member is
    // reported once. Shader, for instance, has its own name and inherits another from
    // VelmarObject; the second is dropped here if the first was kept. If the filter refused the
    // first, it is asked again for the second.
    if (std::find(out.begin(), out.end(), name) != out.end()) continue;
    if (!filter || filter(name, criteria)) out.push_back(name);
  }
  return out;
}

// Tries the script path first and the engine's own type name second, so a name known to both means
// the script class.
Ref<velmar::Type> TypeFind(std::string path) {
  const velmar::Type* t = ZynScriptManager::GetCsType(path);
  if (!t) t = velmar::Type::Find(path);
  return Ref<velmar::Type>(const_cast<velmar::Type*>(t));
}

// ---- Component
velmar::SceneObject* CompSceneObject(velmar::Component& c) { return c.sceneObject(); }
velmar::Transform* CompTransform(velmar::Component& c) { return c.transform(); }
// Answers null for a null type or a component without a scene object, whereas the lookups on
// SceneObject below throw for a null type.
velmar::Component* CompGetComponent(velmar::Component& c, velmar::Type* t) {
  return t && c.sceneObject() ? c.sceneObject()->GetComponent(*t) : nullptr;
}

// ---- Behaviour
bool EnabledGet(velmar::Behaviour& b) { return b.enabled(); }
void EnabledSet(velmar::Behaviour& b, bool on) { b.SetEnabled(on); }
bool ActiveAndEnabled(velmar::Behaviour& b) { return b.isActiveAndEnabled(); }

// ---- ScriptBehaviour
void SbInvoke(velmar::ScriptBehaviour& b, std::string name, float t) { b.Invoke(name, t); }
void SbInvokeRepeating(velmar::ScriptBehaviour& b, std::string name, float t, float r) {
  b.InvokeRepeating(name, t, r);
}
void SbCancel0(velmar::ScriptBehaviour& b) { b.CancelInvoke(); }
void SbCancel1(velmar::ScriptBehaviour& b, std::string name) { b.CancelInvoke(name); }
bool SbIsInvoking0(velmar::ScriptBehaviour& b) { return b.IsInvoking(); }
bool SbIsInvoking1(velmar::ScriptBehaviour& b, std::string name) { return b.IsInvoking(name); }
void SbStopAll(velmar::ScriptBehaviour& b) { b.StopAllCoroutines(); }

// ---- SceneObject
Ref<velmar::SceneObject> NewSceneObject0() { return velmar::SceneObject::Create("New Game Object"); }
Ref<velmar::SceneObject> NewSceneObject1(std::string name) { return velmar::SceneObject::Create(std::move(name)); }
velmar::Transform* SoTransform(velmar::SceneObject& o) { return o.transform(); }
bool SoActiveSelf(velmar::SceneObject& o) { return o.activeSelf(); }
bool SoActiveInHierarchy(velmar::SceneObject& o) { return o.activeInHierarchy(); }
void SoSetActive(velmar::SceneObject& o, bool on) { o.SetActive(on); }
int32_t SoLayerGet(velmar::SceneObject& o) { return o.layer(); }
void SoLayerSet(velmar::SceneObject& o, int32_t l) { o.SetLayer(l); }
std::string SoTagGet(velmar::SceneObject& o) { return o.tag(); }
void SoTagSet(velmar::SceneObject& o, std::string t) { o.SetTag(std::move(t)); }
// A null type must be caught before it is dereferenced. The three lookups that follow open with
// the same check, each naming its own method in the message so that the script's author can see
// which call failed.
velmar::Component* SoAddComponent(velmar::SceneObject& o, velmar::Type* t) {
  if (!t) throw NullReference("AddComponent needs a type");
  return o.AddComponent(*t);
}
velmar::Component* SoGetComponent(velmar::SceneObject& o, velmar::Type* t) {
  if (!t) throw NullReference("GetComponent needs a type");
  return o.GetComponent(*t);
}
velmar::Component* SoGetComponentInChildren(velmar::SceneObject& o, velmar::Type* t) {
  if (!t) throw NullReference("GetComponentInChildren needs a type");
  return o.GetComponentInChildren(*t);
}
velmar::Component* SoGetComponentInParent(velmar::SceneObject& o, velmar::Type* t) {
  if (!t) throw NullReference("GetComponentInParent needs a type");
  return o.GetComponentInParent(*t);
}
velmar::SceneObject* SoFind(std::string path) { return velmar::SceneObject::Find(path); }

// ---- Transform
velmar::Vector3 TPos(velmar::Transform& t) { return t.position(); }
void TPosSet(velmar::Transform& t, velmar::Vector3 v) { t.SetPosition(v); }
velmar::Vector3 TLocalPos(velmar::Transform& t) { return t.localPosition(); }
void TLocalPosSet(velmar::Transform& t, velmar::Vector3 v) { t.SetLocalPosition(v); }
velmar::Quaternion TRot(velmar::Transform& t) { return t.rotation(); }
void TRotSet(velmar::Transform& t, velmar::Quaternion q) { t.SetRotation(q); }
velmar::Quaternion TLocalRot(velmar::Transform& t) { return t.localRotation(); }
void TLocalRotSet(velmar::Transform& t, velmar::Quaternion q) { t.SetLocalRotation(q); }
velmar::Vector3 TLocalScale(velmar::Transform& t) { return t.localScale(); }
void TLocalScaleSet(velmar::Transform& t, velmar::Vector3 v) { t.SetLocalScale(v); }
velmar::Vector3 TEuler(velmar::Transform& t) { return t.eulerAngles(); }
void TEulerSet(velmar::Transform& t, velmar::Vector3 v) { t.SetEulerAngles(v); }
velmar::Vector3 TLocalEuler(velmar::Transform& t) { return t.localEulerAngles(); }
void TLocalEulerSet(velmar::Transform& t, velmar::Vector3 v) { t.SetLocalEulerAngles(v); }
velmar::Vector3 TLossy(velmar::Transform& t) { return t.lossyScale(); }
velmar::Transform* TParent(velmar::Transform& t) { return t.parent(); }
// Assigning parent in a script is the same as SetParent with one argument: both pass true, so the
// object keeps its place in the world. Only the two-argument form lets the script choose.
void TParentSet(velmar::Transform& t, velmar::Transform* p) { t.SetParent(p, true); }
void TSetParent1(velmar::Transform& t, velmar::Transform* p) { t.SetParent(p, true); }
void TSetParent2(velmar::Transform& t, velmar::Transform* p, bool stays) { t.SetParent(p, stays); }
int32_t TChildCount(velmar::Transform& t) { return t.childCount(); }
velmar::Transform* TGetChild(velmar::Transform& t, int32_t i) {
  // With three children the indexes 0, 1 and 2 pass, while -1 and 3 throw. Without children every
  // index throws.
  if (i < 0 || i >= t.childCount()) throw std::out_of_range("Transform child out of bounds");
  return t.GetChild(i);
}
velmar::Transform* TFind(velmar::Transform& t, std::string path) { return t.Find(path); }
int32_t TSiblingGet(velmar::Transform& t) { return t.GetSiblingIndex(); }
void TSiblingSet(velmar::Transform& t, int32_t i) { t.SetSiblingIndex(i); }
void TFirst(velmar::Transform& t) { t.SetAsFirstSibling(); }
void TLast(velmar::Transform& t) { t.SetAsLastSibling(); }
velmar::Transform* TRoot(velmar::Transform& t) { return t.root(); }
velmar::Vector3 TTransformPoint(velmar::Transform& t, velmar::Vector3 p) { return t.TransformPoint(p); }
velmar::Vector3 TInverseTransformPoint(velmar::Transform& t, velmar::Vector3 p) { return t.InverseTransformPoint(p); }
velmar::Vector3 TForward(velmar::Transform& t) { return t.forward(); }
velmar::Vector3 TUp(velmar::Transform& t) { return t.up(); }
velmar::Vector3 TRight(velmar::Transform& t) { return t.right(); }
bool TIsChildOf(velmar::Transform& t, velmar::Transform* p) { return t.IsChildOf(p); }
void TDetach(velmar::Transform& t) { t.DetachChildren(); }

}  // namespace

// The root of the object classes, so no parent is named. Equals and IsNull are static because a
// script can't call a method on null, which is just the case they have to answer.
void VelmarObjectWrap::Register(zyn_context* ctx) {
  ClassDef<VelmarObject>("VelmarEngine", "VelmarObject")
      .constructor<&New<VelmarObject>>()
      .property<&NameGet, &NameSet>("name")
      .method<&InstanceId>("GetInstanceID")
      .method<&ObjToString>("ToString")
      .static_method<&Destroy1, &Destroy2>("Destroy")
      .static_method<&DestroyImmediate>("DestroyImmediate")
      .static_method<&DontDestroyOnLoad>("DontDestroyOnLoad")
      .static_method<&Instantiate1, &Instantiate2, &Instantiate3>("Instantiate")
      .static_method<&ObjEquals>("Equals")
      .static_method<&IsNullObj>("IsNull")
      .Register(ctx);
}

// No constructor is bound: scripts get types from GetType, FindTypes or BaseType. Some script
// names differ from the C++ ones, as GetType leads to TypeFind. The filters of FindMembers and
// FindTypes are script functions that are called back while the list is being built.
void TypeWrap::Register(zyn_context* ctx) {
  ClassDef<velmar::Type>("VelmarEngine", "Type")
      .readonly<&TypeName>("Name")
      .readonly<&TypeFullName>("FullName")
      .readonly<&TypeBase>("BaseType")
      .readonly<&TypeIsComponent>("IsComponent")
      .method<&TypeIsSubclassOf>("IsSubclassOf")
      .method<&TypeIsAssignableFrom>("IsAssignableFrom")
      .method<&TypeFindMembers>("FindMembers")
      .static_method<&TypeFind>("GetType")
      .static_method<&TypeFindTypes>("FindTypes")
      .Register(ctx);
}

void ComponentWrap::Register(zyn_context* ctx) {
  ClassDef<velmar::Component>("VelmarEngine", "Component", "VelmarObject")
      .constructor<&New<velmar::Component>>()
      .readonly<&CompSceneObject>("sceneObject")
      .readonly<&CompTransform>("transform")
      .method<&CompGetComponent>("GetComponent")
      .Register(ctx);
}

// Classes below this one inherit enabled, which is the object's own switch; isActiveAndEnabled is
// read-only because the engine works it out.
void BehaviourWrap::Register(zyn_context* ctx) {
  ClassDef<velmar::Behaviour>("VelmarEngine", "Behaviour", "Component")
      .constructor<&New<velmar::Behaviour>>()
      .property<&EnabledGet, &EnabledSet>("enabled")
      .readonly<&ActiveAndEnabled>("isActiveAndEnabled")
      .Register(ctx);
}

// CancelInvoke and IsInvoking each have a form without a name and one with a name, told apart by
// the number of arguments.
void ScriptBehaviourWrap::Register(zyn_context* ctx) {
  ClassDef<velmar::ScriptBehaviour>("VelmarEngine", "ScriptBehaviour", "Behaviour")
      .constructor<&New<velmar::ScriptBehaviour>>()
      .method<&SbInvoke>("Invoke")
      .method<&SbInvokeRepeating>("InvokeRepeating")
      .method<&SbCancel0, &SbCancel1>("CancelInvoke")
      .method<&SbIsInvoking0, &SbIsInvoking1>("IsInvoking")
      .method<&SbStopAll>("StopAllCoroutines")
      .Register(ctx);
}

// The active state can be read as a property but is changed through SetActive, since activeSelf
// and activeInHierarchy have no setter. The constructor takes a name or nothing.
void SceneObjectWrap::Register(zyn_context* ctx) {
  ClassDef<velmar::SceneObject>("VelmarEngine", "SceneObject", "VelmarObject")
      .constructor<&NewSceneObject0, &NewSceneObject1>()
      .readonly<&SoTransform>("transform")
      .readonly<&SoActiveSelf>("activeSelf")
      .readonly<&SoActiveInHierarchy>("activeInHierarchy")
      .property<&SoLayerGet, &SoLayerSet>("layer")
      .property<&SoTagGet, &SoTagSet>("tag")
      .method<&SoSetActive>("SetActive")
      .method<&SoAddComponent>("AddComponent")
      .method<&SoGetComponent>("GetComponent")
      .method<&SoGetComponentInChildren>("GetComponentInChildren")
      .method<&SoGetComponentInParent>("GetComponentInParent")
      .static_method<&SoFind>("Find")
      .Register(ctx);
}

// No constructor is bound; a script reaches a transform through a scene object or a component.
// Entries such as lossyScale, root and forward have no setter, so a script changes them by way of
// the scale, the parent or the rotation.
void TransformWrap::Register(zyn_context* ctx) {
  ClassDef<velmar::Transform>("VelmarEngine", "Transform", "Component")
      .property<&TPos, &TPosSet>("position")
      .property<&TLocalPos, &TLocalPosSet>("localPosition")
      .property<&TRot, &TRotSet>("rotation")
      .property<&TLocalRot, &TLocalRotSet>("localRotation")
      .property<&TLocalScale, &TLocalScaleSet>("localScale")
      .property<&TEuler, &TEulerSet>("eulerAngles")
      .property<&TLocalEuler, &TLocalEulerSet>("localEulerAngles")
      .readonly<&TLossy>("lossyScale")
      .property<&TParent, &TParentSet>("parent")
      .readonly<&TChildCount>("childCount")
      .readonly<&TRoot>("root")
      .readonly<&TForward>("forward")
      .readonly<&TUp>("up")
      .readonly<&TRight>("right")
      .method<&TSetParent1, &TSetParent2>("SetParent")
      .method<&TGetChild>("GetChild")
      .method<&TFind>("Find")
      .method<&TSiblingGet>("GetSiblingIndex")
      .method<&TSiblingSet>("SetSiblingIndex")
      .method<&TFirst>("SetAsFirstSibling")
      .method<&TLast>("SetAsLastSibling")
      .method<&TTransformPoint>("TransformPoint")
      .method<&TInverseTransformPoint>("InverseTransformPoint")
      .method<&TIsChildOf>("IsChildOf")
      .method<&TDetach>("DetachChildren")
      .Register(ctx);
}

}  // namespace game::wrap
