// The serialized fields of the scene layer's own classes. The registry lists
// them itself, in the scene layer, since every program has these classes; the
// other layers' component classes register theirs from their one list at start-up.
#include "engine/scene/Behaviour.h"
#include "engine/scene/FieldTable.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace velmar {

// Template nodes carry these at their top level, beside "id", "transform",
// "components" and "children".
void DeclareSceneObjectFields(FieldTable& t) {
  t.Add("name", &VelmarObject::GetName, &VelmarObject::SetName);
  t.Add("active", &SceneObject::activeSelf, &SceneObject::SetActive);
  t.Add("layer", &SceneObject::layer, &SceneObject::SetLayer);
  t.Add("tag", &SceneObject::tag, &SceneObject::SetTag);
}

void DeclareTransformFields(FieldTable& t) {
  t.Add("localPosition", &Transform::localPosition, &Transform::SetLocalPosition);
  t.Add("localRotation", &Transform::localRotation, &Transform::SetLocalRotation);
  t.Add("localScale", &Transform::localScale, &Transform::SetLocalScale);
}

void DeclareBehaviourFields(FieldTable& t) { t.Add("enabled", &Behaviour::enabled, &Behaviour::SetEnabled); }

}  // namespace velmar
