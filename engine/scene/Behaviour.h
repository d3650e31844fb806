// Behaviour: a component that can be enabled and disabled.
#pragma once

#include "engine/scene/Component.h"

namespace velmar {

class Behaviour : public Component {
  VELMAR_OBJECT(Behaviour, Component)

 public:
  [[nodiscard]] bool enabled() const noexcept { return enabled_; }
  void SetEnabled(bool on);
  /// Enabled and on a scene object that is active in the hierarchy.
  [[nodiscard]] bool isActiveAndEnabled() const noexcept;

 protected:
  /// Called after `enabled` changed.
  virtual void OnEnabledChanged() {}

 private:
  bool enabled_ = true;
};

}  // namespace velmar
