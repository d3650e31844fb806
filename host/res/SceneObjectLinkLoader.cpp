#include "host/res/SceneObjectLinkLoader.h"

#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"

namespace game {

void SceneObjectLinkLoader::Awake() {
  if (!source) return;
  clonedObj = velmar::Instantiate(*source, transform(), false);
  if (!clonedObj) return;
  velmar::Transform* t = clonedObj->transform();
  t->SetLocalPosition(velmar::Vector3{0, 0, 0});
  t->SetLocalScale(velmar::Vector3{1, 1, 1});
}

}  // namespace game
