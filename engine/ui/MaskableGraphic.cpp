#include "engine/ui/MaskableGraphic.h"

namespace velmar {

void MaskableGraphic::SetMaskable(bool on) {
  if (maskable_ == on) return;
  maskable_ = on;
  SetMaterialDirty();
}

}  // namespace velmar
