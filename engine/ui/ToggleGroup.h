// ToggleGroup: keeps at most one of its toggles on (exactly one unless allowSwitchOff). Toggles register
// themselves while they are active and have the group set.
#pragma once

#include <vector>

#include "engine/ui/UIBehaviour.h"

namespace velmar {

class FieldTable;
class Toggle;

class ToggleGroup : public UIBehaviour {
  VELMAR_OBJECT(ToggleGroup, UIBehaviour)

 public:
  static void DeclareFields(FieldTable& t);
  ~ToggleGroup() override;

  /// True lets the player switch the toggle that is on off again, leaving none on.
  [[nodiscard]] bool allowSwitchOff() const noexcept { return allowSwitchOff_; }
  void SetAllowSwitchOff(bool on) noexcept { allowSwitchOff_ = on; }

  /// `toggle` was switched on: every other toggle of the group goes off (with callbacks).
  void NotifyToggleOn(Toggle& toggle, bool sendCallback = true);
  void RegisterToggle(Toggle& toggle);
  void UnregisterToggle(Toggle& toggle);
  [[nodiscard]] bool AnyTogglesOn() const;
  /// The registered toggles that are on, in registration order. Borrowed.
  [[nodiscard]] std::vector<Toggle*> ActiveToggles() const;
  /// Switches every toggle off, even when the group does not allow it.
  void SetAllTogglesOff(bool sendCallback = true);
  /// Registered toggles in registration order. Borrowed.
  [[nodiscard]] const std::vector<Toggle*>& toggles() const noexcept { return toggles_; }

 protected:
  void Start() override;

 private:
  /// A group that must keep one on and has none on switches its first on (after templates set the states).
  void EnsureValidState();

  bool allowSwitchOff_ = false;
  std::vector<Toggle*> toggles_;  // each toggle unregisters itself before it goes
};

}  // namespace velmar
