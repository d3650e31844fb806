#include "host/script/DynCaller.h"

#include <mutex>
#include <unordered_map>

#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision.h"
#include "engine/scene/SceneObject.h"

namespace game {

namespace {

struct Entry {
  std::string name;
  bool generic;
  bool isStatic;
  DynCaller::Thunk call;
};

std::unordered_map<const velmar::Type*, std::vector<Entry>>& Table() {
  static auto* table = new std::unordered_map<const velmar::Type*, std::vector<Entry>>();
  return *table;
}

// The methods scripts reach by name today. The platform Java object's generic
// call methods join here with the platform bridge.
void AddBuiltins() {
  DynCaller::Add<&velmar::SceneObject::SetActive>("SetActive");
  DynCaller::Add<&velmar::VelmarObject::ToString>("ToString");
  // The physics records, the 2D colliders and the character controller have no script classes: the
  // callbacks of CustomBehaviour hand them over as plain objects, read through these.
  DynCaller::Add<&velmar::Component::sceneObject>("sceneObject");
  DynCaller::Add<&velmar::Collision::collider>("collider");
  DynCaller::Add<&velmar::Collision::sceneObject>("sceneObject");
  DynCaller::Add<&velmar::Collision::point>("point");
  DynCaller::Add<&velmar::Collision::normal>("normal");
  DynCaller::Add<&velmar::Collision::relativeVelocity>("relativeVelocity");
  DynCaller::Add<&velmar::Collision2D::collider>("collider");
  DynCaller::Add<&velmar::Collision2D::sceneObject>("sceneObject");
  DynCaller::Add<&velmar::Collision2D::point>("point");
  DynCaller::Add<&velmar::Collision2D::normal>("normal");
  DynCaller::Add<&velmar::Collision2D::relativeVelocity>("relativeVelocity");
  DynCaller::Add<&velmar::ControllerColliderHit::controller>("controller");
  DynCaller::Add<&velmar::ControllerColliderHit::collider>("collider");
  DynCaller::Add<&velmar::ControllerColliderHit::sceneObject>("sceneObject");
  DynCaller::Add<&velmar::ControllerColliderHit::point>("point");
  DynCaller::Add<&velmar::ControllerColliderHit::normal>("normal");
  DynCaller::Add<&velmar::ControllerColliderHit::moveDirection>("moveDirection");
  DynCaller::Add<&velmar::ControllerColliderHit::moveLength>("moveLength");
  DynCaller::Add<&velmar::CharacterController::Move>("Move");
  DynCaller::Add<&velmar::CharacterController::isGrounded>("isGrounded");
  DynCaller::AddGeneric<velmar::SceneObject>(
      "GetComponent", +[](velmar::SceneObject& o, const velmar::Type& t) { return o.GetComponent(t); });
  DynCaller::AddGeneric<velmar::SceneObject>(
      "AddComponent", +[](velmar::SceneObject& o, const velmar::Type& t) { return o.AddComponent(t); });
}

void EnsureBuiltins() {
  static std::once_flag once;
  std::call_once(once, AddBuiltins);
}

const Entry* Find(const velmar::Type* cls, const std::string& name, bool generic) {
  EnsureBuiltins();
  auto& table = Table();
  for (const velmar::Type* t = cls; t; t = t->Base()) {
    auto it = table.find(t);
    if (it == table.end()) continue;
    for (const Entry& e : it->second) {
      if (e.name == name && e.generic == generic) return &e;
    }
  }
  return nullptr;
}

}  // namespace

void DynCaller::Add(const velmar::Type& cls, std::string name, bool generic, bool isStatic, Thunk call) {
  Table()[&cls].push_back(Entry{std::move(name), generic, isStatic, std::move(call)});
}

VarValue DynCaller::Invoke(const velmar::Type* objType, velmar::VelmarObject* obj, const std::string& methodName,
                           TypeArgs genericTypes, const VarArray& args) {
  // A given class is honoured, so static methods are reachable without an object.
  const velmar::Type* cls = objType ? objType : (obj ? &obj->GetType() : nullptr);
  if (!cls) throw NullReference("DynCaller.Invoke needs an object or a class");
  const Entry* e = Find(cls, methodName, !genericTypes.empty());
  if (!e) throw NullReference("no method " + cls->Name() + "." + methodName + " to call by name");
  return e->call(e->isStatic ? nullptr : obj, genericTypes, args);
}

VarValue DynCaller::Invoke(const velmar::Type* objType, velmar::VelmarObject* obj, const std::string& methodName,
                           const velmar::Type* retGenericType, const VarArray& args) {
  if (!retGenericType) return Invoke(objType, obj, methodName, TypeArgs(), args);
  const velmar::Type* one[] = {retGenericType};
  return Invoke(objType, obj, methodName, TypeArgs(one), args);
}

VarValue DynCaller::JavaInvoke(const velmar::Type* objType, velmar::VelmarObject* obj, const std::string& methodName,
                               const velmar::Type* retGenericType, const std::string& javaMethod,
                               const VarArray& args) {
  return Invoke(objType, obj, methodName, retGenericType, VarArray{VarValue(javaMethod), VarValue(args)});
}

}  // namespace game
