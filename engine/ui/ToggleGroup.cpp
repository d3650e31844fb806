#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/scene/FieldTable.h"
#include "engine/ui/Toggle.h"

namespace velmar {

ToggleGroup::~ToggleGroup() = default;

void ToggleGroup::RegisterToggle(Toggle& toggle) {
  if (std::find(toggles_.begin(), toggles_.end(), &toggle) == toggles_.end()) toggles_.push_back(&toggle);
}

void ToggleGroup::UnregisterToggle(Toggle& toggle) { std::erase(toggles_, &toggle); }

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool sendCallback) {
  // A copy: listeners of the toggles switched off may change the group.
  const std::vector<Toggle*> others = toggles_;
  for (Toggle* t : others) {
    if (t == &toggle || std::find(toggles_.begin(), toggles_.end(), t) == toggles_.end()) continue;
    t->Set(false, sendCallback);
  }
}

bool ToggleGroup::AnyTogglesOn() const {
  return std::any_of(toggles_.begin(), toggles_.end(), [](const Toggle* t) { return t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> on;
  for (Toggle* t : toggles_) {
    if (t->isOn()) on.push_back(t);
  }
  return on;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
  const bool allow = allowSwitchOff_;
  allowSwitchOff_ = true;
  const std::vector<Toggle*> all = toggles_;
  for (Toggle* t : all) t->Set(false, sendCallback);
  allowSwitchOff_ = allow;
}

void ToggleGroup::EnsureValidState() {
  if (!allowSwitchOff_ && !AnyTogglesOn() && !toggles_.empty()) {
    toggles_.front()->SetIsOn(true);
    return;
  }
  const std::vector<Toggle*> on = ActiveToggles();
  if (on.size() > 1) NotifyToggleOn(*on.front());
}

void ToggleGroup::Start() { EnsureValidState(); }

void ToggleGroup::DeclareFields(FieldTable& t) {
  t.Add("allowSwitchOff", &ToggleGroup::allowSwitchOff, &ToggleGroup::SetAllowSwitchOff);
}

}  // namespace velmar
