// UIRaycaster: an invisible UI element that still catches the pointer. It builds no mesh, so it draws
// nothing, but it is a Graphic and so takes part in the raycast like any other.
#pragma once

#include "engine/ui/Graphic.h"

namespace game {

class UIRaycaster final : public velmar::Graphic {
  VELMAR_OBJECT(UIRaycaster, velmar::Graphic)

 protected:
  void OnPopulateMesh(velmar::UIMeshBuilder& /*vh*/) override {}
  void UpdateGeometry() override {}
};

}  // namespace game
