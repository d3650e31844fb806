#include "engine/ui/MaskableGraphic.h"

#include "engine/scene/FieldRegistry.h"
#include "engine/scene/FieldTable.h"

namespace velmar {

void MaskableGraphic::SetMaskable(bool on) {
  if (maskable_ == on) return;
  maskable_ = on;
  SetMaterialDirty();
}

void MaskableGraphic::DeclareFields(FieldTable& t) {
  t.Add("maskable", &MaskableGraphic::maskable, &MaskableGraphic::SetMaskable);
}


}  // namespace velmar
