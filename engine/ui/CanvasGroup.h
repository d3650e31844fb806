// CanvasGroup: settings shared by a UI element and everything below it: a common alpha, whether its
// controls accept interaction, and whether it takes part in pointer raycasts. Groups combine down the
// hierarchy unless one sets ignoreParentGroups.
#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/ui/CanvasRaycastFilter.h"

namespace velmar {

class FieldTable;

class Transform;

class CanvasGroup : public Behaviour, public ICanvasRaycastFilter {
  VELMAR_OBJECT(CanvasGroup, Behaviour)

 public:
  /// The fields templates and Instantiate read and copy (FieldRegistry).
  static void DeclareFields(FieldTable& t);
  /// Opacity multiplied into everything below, 0 … 1 (clamped).
  [[nodiscard]] float alpha() const noexcept { return alpha_; }
  void SetAlpha(float a) noexcept;
  /// False makes the selectables below ignore the pointer (they still block the ray).
  [[nodiscard]] bool interactable() const noexcept { return interactable_; }
  void SetInteractable(bool on) noexcept { interactable_ = on; }
  /// False lets pointer rays pass through the elements below as if they were not there.
  [[nodiscard]] bool blocksRaycasts() const noexcept { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool on) noexcept { blocksRaycasts_ = on; }
  /// True stops the groups above this one from having a say on the elements below it.
  [[nodiscard]] bool ignoreParentGroups() const noexcept { return ignoreParentGroups_; }
  void SetIgnoreParentGroups(bool on) noexcept { ignoreParentGroups_ = on; }

  [[nodiscard]] bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const override;

  /// Whether the enabled groups on `t` and its ancestors allow interaction (up to and including the first
  /// group that ignores its parents).
  [[nodiscard]] static bool GroupsAllowInteraction(const Transform* t);
  /// Product of the enabled groups' alpha on `t` and its ancestors, as far as groups count.
  [[nodiscard]] static float InheritedAlpha(const Transform* t);

 private:
  float alpha_ = 1.0f;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
};

}  // namespace velmar
