#include "engine/ui/Toggle.h"

#include "engine/scene/FieldRegistry.h"
#include "engine/scene/FieldTable.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/WidgetEnumNames.h"

namespace velmar {

// The group keeps plain pointers: a toggle leaves it whenever it goes, even from a destroyed group.
Toggle::~Toggle() {
  if (ToggleGroup* g = group_.Get()) g->UnregisterToggle(*this);
}

ToggleGroup* Toggle::group() const noexcept { return VelmarObject::IsNull(group_.Get()) ? nullptr : group_.Get(); }

Graphic* Toggle::graphic() const noexcept { return VelmarObject::IsNull(graphic_.Get()) ? nullptr : graphic_.Get(); }

void Toggle::SetGraphic(Graphic* g) {
  graphic_ = Ref<Graphic>(g);
  PlayEffect();
}

void Toggle::JoinGroup(ToggleGroup* g) {
  if (!g || !IsActive()) return;
  g->RegisterToggle(*this);
  if (isOn_) g->NotifyToggleOn(*this);
}

void Toggle::SetGroup(ToggleGroup* g) {
  if (ToggleGroup* old = group_.Get()) old->UnregisterToggle(*this);
  group_ = Ref<ToggleGroup>(g);
  JoinGroup(group());
}

void Toggle::Set(bool value, bool sendCallback) {
  if (isOn_ == value) return;
  isOn_ = value;
  ToggleGroup* g = group();
  if (g && IsActive()) {
    // A group that must keep one on takes the last one back on at once; its listeners still hear "on".
    if (isOn_ || (!g->AnyTogglesOn() && !g->allowSwitchOff())) {
      isOn_ = true;
      g->NotifyToggleOn(*this, sendCallback);
    }
  }
  PlayEffect();
  if (sendCallback) {
    Ref<Toggle> keep(this);  // a listener may destroy the toggle
    onValueChanged_.Invoke(isOn_);
  }
}

void Toggle::PlayEffect() {
  Graphic* g = graphic();
  if (!g) return;
  // The check mark fades through its tint's alpha, so its own colour (from the template) stays.
  g->CrossFadeColor(Color{1, 1, 1, isOn_ ? 1.0f : 0.0f}, toggleTransition_ == ToggleTransition::None ? 0.0f : 0.1f,
                    true, true);
}

void Toggle::InternalToggle() {
  if (!IsActive() || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != PointerEventData::InputButton::Left) return;
  InternalToggle();
}

void Toggle::OnSubmit(BaseEventData&) { InternalToggle(); }

void Toggle::OnEnable() {
  Selectable::OnEnable();
  JoinGroup(group());
  PlayEffect();
}

void Toggle::OnDisable() {
  if (ToggleGroup* g = group_.Get()) g->UnregisterToggle(*this);
  Selectable::OnDisable();
}

void Toggle::Start() { PlayEffect(); }

void Toggle::DeclareFields(FieldTable& t) {
  t.Add("toggleTransition", &Toggle::toggleTransition, &Toggle::SetToggleTransition);
  t.Add("graphic", &Toggle::graphic, &Toggle::SetGraphic);
  t.Add("group", &Toggle::group, &Toggle::SetGroup);
  // isOn last: the group it tells about is read already. Read without callbacks, as a template is no change.
  t.Add("isOn", &Toggle::isOn, &Toggle::SetIsOnWithoutNotify);
}

void Toggle::ReleaseReferences() {
  if (ToggleGroup* g = group_.Get()) g->UnregisterToggle(*this);
  group_ = {};
  graphic_ = {};
  onValueChanged_.RemoveAllListeners();
  Selectable::ReleaseReferences();
}

}  // namespace velmar
