#include "engine/scene/Behaviour.h"

#include "engine/scene/SceneObject.h"

namespace velmar {

void Behaviour::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  OnEnabledChanged();
}

bool Behaviour::isActiveAndEnabled() const noexcept {
  return enabled_ && sceneObject() && sceneObject()->activeInHierarchy();
}

}  // namespace velmar
