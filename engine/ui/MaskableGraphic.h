// MaskableGraphic: a graphic that masks can clip. There are no masks yet; the switch is kept so that
// templates and scripts can set it, and the hook for clipping lives here.
#pragma once

#include "engine/ui/Graphic.h"

namespace velmar {

class MaskableGraphic : public Graphic {
  VELMAR_OBJECT(MaskableGraphic, Graphic)

 public:
  [[nodiscard]] bool maskable() const noexcept { return maskable_; }
  void SetMaskable(bool on);

 private:
  bool maskable_ = true;
};

}  // namespace velmar
