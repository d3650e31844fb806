// MaskableGraphic: a graphic that masks can clip. There are no masks yet; the switch is kept so that
// templates and scripts can set it, and the hook for clipping lives here.
#pragma once

#include "engine/ui/Graphic.h"

namespace velmar {

class FieldTable;

class MaskableGraphic : public Graphic {
  VELMAR_OBJECT(MaskableGraphic, Graphic)

 public:
  /// The fields templates and Instantiate read and copy (FieldRegistry).
  static void DeclareFields(FieldTable& t);
  [[nodiscard]] bool maskable() const noexcept { return maskable_; }
  void SetMaskable(bool on);

 private:
  bool maskable_ = true;
};

}  // namespace velmar
