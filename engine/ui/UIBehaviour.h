// UIBehaviour: base of the UI components. A component that lays itself out in a rectangle (graphics,
// canvases, layout elements) turns its scene object's plain Transform into a RectFrame when it is added.
#pragma once

#include "engine/scene/ScriptBehaviour.h"
#include "engine/ui/RectFrame.h"

namespace velmar {

class UIBehaviour : public ScriptBehaviour {
  VELMAR_OBJECT(UIBehaviour, ScriptBehaviour)

 public:
  /// Enabled and on an object active in the hierarchy.
  [[nodiscard]] virtual bool IsActive() const noexcept { return isActiveAndEnabled(); }
  /// The scene object's RectFrame, or null when it has a plain Transform (or the component is detached).
  [[nodiscard]] RectFrame* rectFrame() const noexcept { return RectFrame::Of(transform()); }

 protected:
  /// True for components that need a RectFrame on their scene object.
  [[nodiscard]] virtual bool RequiresRectFrame() const noexcept { return false; }
  void OnAttached() override;
};

}  // namespace velmar
