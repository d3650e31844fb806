#include "engine/ui/BaseMeshEffect.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/Graphic.h"

namespace velmar {

void BaseMeshEffect::Refresh() {
  if (!sceneObject()) return;
  if (auto* g = sceneObject()->GetComponent<Graphic>()) g->SetVerticesDirty();
}

}  // namespace velmar
