#include "host/ui/ActiveToggle.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Format.h"
#include "engine/scene/FieldTable.h"
#include "engine/scene/SceneObject.h"

namespace game {

namespace {
void ShowObjectOf(const velmar::Ref<velmar::Selectable>& state, bool show) {
  if (velmar::VelmarObject::IsNull(state.Get()) || !state->sceneObject()) return;
  state->sceneObject()->SetActive(show);
}

std::string NameOf(const velmar::Component* c) {
  if (velmar::VelmarObject::IsNull(c) || !c->sceneObject()) return "null";
  return c->sceneObject()->GetName();
}
}  // namespace

// ---- ActiveToggle ----

void ActiveToggle::DeclareFields(velmar::FieldTable& t) {
  t.Add("interactable", &ActiveToggle::interactable);
  t.Add("normalState", &ActiveToggle::normalState);
  t.Add("selectedState", &ActiveToggle::selectedState);
  t.Add("m_Group", &ActiveToggle::m_Group);
  t.Add("m_IsOn", &ActiveToggle::m_IsOn);
}

void ActiveToggle::Awake() { SetToggleGroup(m_Group.Get(), false); }
void ActiveToggle::OnEnable() { PlayEffect(); }
void ActiveToggle::Start() { PlayEffect(); }

void ActiveToggle::SetToggleGroup(ActiveToggleGroup* newGroup, bool setMemberValue) {
  ActiveToggleGroup* const previous = m_Group.Get();
  if (!velmar::VelmarObject::IsNull(previous)) previous->UnregisterToggle(this);
  if (setMemberValue) m_Group = velmar::Ref<ActiveToggleGroup>(newGroup);
  if (!velmar::VelmarObject::IsNull(m_Group.Get()) && IsActive()) m_Group->RegisterToggle(this);
  if (newGroup != previous && !velmar::VelmarObject::IsNull(newGroup) && m_IsOn && IsActive())
    newGroup->NotifyToggleOn(this);
}

void ActiveToggle::Set(bool value, bool sendCallback) {
  if (m_IsOn == value) return;
  m_IsOn = value;
  ActiveToggleGroup* g = m_Group.Get();
  if (!velmar::VelmarObject::IsNull(g) && IsActive()) {
    // A group that must keep one toggle on takes the last one's switch-off back at once.
    if (m_IsOn || (!g->AnyTogglesOn() && !g->allowSwitchOff())) {
      m_IsOn = true;
      g->NotifyToggleOn(this);
    }
  }
  PlayEffect();
  if (sendCallback) onValueChanged_.Invoke(m_IsOn);
}

void ActiveToggle::SetOn() {
  if (!m_IsOn) Set(true, true);
}

void ActiveToggle::PlayEffect() {
  ShowObjectOf(normalState, !m_IsOn);
  ShowObjectOf(selectedState, m_IsOn);
}

void ActiveToggle::InternalToggle() {
  if (!IsActive() || !interactable) return;
  Set(!m_IsOn, true);
}

void ActiveToggle::OnPointerClick(velmar::PointerEventData& /*e*/) { InternalToggle(); }
void ActiveToggle::OnSubmit(velmar::BaseEventData& /*e*/) { InternalToggle(); }

// ---- ActiveToggleGroup ----

void ActiveToggleGroup::DeclareFields(velmar::FieldTable& t) {
  t.Add("m_AllowSwitchOff", &ActiveToggleGroup::m_AllowSwitchOff);
}

void ActiveToggleGroup::Start() {
  // The toggle that starts on is the selection, not a change of it.
  const int32_t selected = Selected();
  if (isValidIndex(selected)) m_lastToggle = m_Toggles[static_cast<size_t>(selected)];
}

void ActiveToggleGroup::ReleaseReferences() {
  m_Toggles.clear();
  m_lastToggle = nullptr;
  onValueChanged = nullptr;
  UIBehaviour::ReleaseReferences();
}

int32_t ActiveToggleGroup::Selected() const {
  for (size_t i = 0; i < m_Toggles.size(); ++i) {
    if (m_Toggles[i]->isOn()) return static_cast<int32_t>(i);
  }
  return -1;
}

void ActiveToggleGroup::SetSelected(int32_t index) {
  if (isValidIndex(index)) {
    const velmar::Ref<ActiveToggle> t = m_Toggles[static_cast<size_t>(index)];
    t->Set(true, true);
    return;
  }
  const int32_t current = Selected();
  if (isValidIndex(current)) {
    const velmar::Ref<ActiveToggle> t = m_Toggles[static_cast<size_t>(current)];
    t->Set(false, true);
  }
}

void ActiveToggleGroup::ValidateToggleIsInGroup(ActiveToggle* toggle) const {
  if (velmar::VelmarObject::IsNull(toggle) ||
      std::find(m_Toggles.begin(), m_Toggles.end(), velmar::Ref<ActiveToggle>(toggle)) == m_Toggles.end()) {
    throw std::invalid_argument(
        velmar::Format("Toggle {0} is not part of ToggleGroup {1}", NameOf(toggle), NameOf(this)));
  }
}

void ActiveToggleGroup::NotifyToggleOn(ActiveToggle* toggle) {
  ValidateToggleIsInGroup(toggle);
  const std::vector<velmar::Ref<ActiveToggle>> toggles = m_Toggles;  // switching off may unregister
  for (const velmar::Ref<ActiveToggle>& t : toggles) {
    if (t.Get() != toggle) t->Set(false, true);
  }
  if (onValueChanged && toggle != m_lastToggle.Get()) {
    const auto it = std::find(m_Toggles.begin(), m_Toggles.end(), velmar::Ref<ActiveToggle>(toggle));
    const auto index = static_cast<int32_t>(it - m_Toggles.begin());
    const auto callback = onValueChanged;
    m_lastToggle = velmar::Ref<ActiveToggle>(toggle);
    callback(index);
    return;
  }
  m_lastToggle = velmar::Ref<ActiveToggle>(toggle);
}

void ActiveToggleGroup::RegisterToggle(ActiveToggle* toggle) {
  if (velmar::VelmarObject::IsNull(toggle)) return;
  const velmar::Ref<ActiveToggle> ref(toggle);
  if (std::find(m_Toggles.begin(), m_Toggles.end(), ref) == m_Toggles.end()) m_Toggles.push_back(ref);
}

void ActiveToggleGroup::UnregisterToggle(ActiveToggle* toggle) {
  std::erase(m_Toggles, velmar::Ref<ActiveToggle>(toggle));
}

bool ActiveToggleGroup::AnyTogglesOn() const { return Selected() >= 0; }

std::vector<velmar::Ref<ActiveToggle>> ActiveToggleGroup::ActiveToggles() const {
  std::vector<velmar::Ref<ActiveToggle>> on;
  for (const auto& t : m_Toggles) {
    if (t->isOn()) on.push_back(t);
  }
  return on;
}

void ActiveToggleGroup::SetAllTogglesOff() {
  const bool saved = m_AllowSwitchOff;
  m_AllowSwitchOff = true;
  const std::vector<velmar::Ref<ActiveToggle>> toggles = m_Toggles;
  for (const auto& t : toggles) t->Set(false, true);
  m_AllowSwitchOff = saved;
}

ActiveToggle* ActiveToggleGroup::GetToggle(int32_t index) const {
  return isValidIndex(index) ? m_Toggles[static_cast<size_t>(index)].Get() : nullptr;
}

bool ActiveToggleGroup::isValidIndex(int32_t index) const noexcept {
  return index >= 0 && index < static_cast<int32_t>(m_Toggles.size());
}

}  // namespace game
