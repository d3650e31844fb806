// SceneObjectLinkLoader: puts a copy of a template scene object under its own
// scene object when it is created, at the local origin with unit scale.
#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/ScriptBehaviour.h"

namespace game {

class SceneObjectLinkLoader final : public velmar::ScriptBehaviour {
  VELMAR_OBJECT(SceneObjectLinkLoader, velmar::ScriptBehaviour)

 public:
  /// Makes the copy of `source`, if one is set.
  void Awake() override;

  /// The template to copy; set on the component in the scene.
  velmar::Ref<velmar::SceneObject> source;
  /// The copy made from it, or null.
  velmar::Ref<velmar::SceneObject> clonedObj;
};

}  // namespace game
