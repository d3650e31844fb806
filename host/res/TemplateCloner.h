// TemplateCloner: how the resource layer copies a template scene object (the
// engine's prefab) loaded from a bundle. The template layer installs the deep
// copy; the resource layer only asks for it, so it does not depend on how
// templates are serialised.
#pragma once

#include "engine/core/Ref.h"

namespace velmar {
class SceneObject;
class Transform;
}  // namespace velmar

namespace game {

class TemplateCloner {
 public:
  /// Makes a copy of `source` under `parent` (null: at the scene's root); with
  /// `worldPositionStays` the copy keeps the source's world placement.
  using Clone = velmar::Ref<velmar::SceneObject> (*)(velmar::SceneObject& source, velmar::Transform* parent,
                                                     bool worldPositionStays);

  /// Installs the copy function (null removes it).
  static void Set(Clone clone) noexcept;
  /// The copy of `source`. Until a copy function is installed, a new empty scene
  /// object named like `source` under `parent` stands in for it.
  [[nodiscard]] static velmar::Ref<velmar::SceneObject> Instantiate(velmar::SceneObject& source,
                                                                    velmar::Transform* parent, bool worldPositionStays);
};

}  // namespace game
