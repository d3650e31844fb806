#include "host/ui/OutPutPanelWidgets.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

namespace game::console_widgets {

namespace {
template <typename W>
W* Find(velmar::SceneObject* go) {
  return velmar::VelmarObject::IsNull(go) ? nullptr : go->GetComponent<W>();
}
}  // namespace

void OnSlider(velmar::SceneObject* go, std::function<void(float)> handler) {
  if (auto* s = Find<velmar::Slider>(go)) s->onValueChanged().AddListener(std::move(handler));
}

void OnToggle(velmar::SceneObject* go, std::function<void(bool)> handler) {
  if (auto* t = Find<velmar::Toggle>(go)) t->onValueChanged().AddListener(std::move(handler));
}

void SetToggle(velmar::SceneObject* go, bool on) {
  if (auto* t = Find<velmar::Toggle>(go)) t->SetIsOnWithoutNotify(on);
}

std::string InputText(velmar::SceneObject* go) {
  auto* f = Find<velmar::InputField>(go);
  return f ? f->text() : std::string();
}

void SetInputText(velmar::SceneObject* go, const std::string& text) {
  if (auto* f = Find<velmar::InputField>(go)) f->SetTextWithoutNotify(text);
}

}  // namespace game::console_widgets
