#include "host/ui/OutPutPanelWidgets.h"

namespace game::console_widgets {

void OnSlider(velmar::SceneObject*, std::function<void(float)>) {}
void OnToggle(velmar::SceneObject*, std::function<void(bool)>) {}
void SetToggle(velmar::SceneObject*, bool) {}
std::string InputText(velmar::SceneObject*) { return {}; }
void SetInputText(velmar::SceneObject*, const std::string&) {}

}  // namespace game::console_widgets
