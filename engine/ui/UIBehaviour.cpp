#include "engine/ui/UIBehaviour.h"

#include "engine/scene/SceneObject.h"

namespace velmar {

void UIBehaviour::OnAttached() {
  // Before Awake, so that the component's own handlers already find their rectangle.
  if (RequiresRectFrame() && sceneObject() && !rectFrame()) sceneObject()->AddComponent<RectFrame>();
  ScriptBehaviour::OnAttached();
}

}  // namespace velmar
