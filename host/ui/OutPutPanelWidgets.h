// The debug console's reach into the engine's input widgets (the level slider, the hand-scrolling
// toggle, the password field), kept apart so that the console reads the same whatever the widgets
// carry besides. Each function tolerates a null object or one without the widget.
#pragma once

#include <functional>
#include <string>

namespace velmar {
class SceneObject;
}

namespace game::console_widgets {

/// Calls `handler` with the slider's new value on every change.
void OnSlider(velmar::SceneObject* go, std::function<void(float)> handler);
/// Calls `handler` with the toggle's new state on every change.
void OnToggle(velmar::SceneObject* go, std::function<void(bool)> handler);
/// Sets the toggle without calling its listeners.
void SetToggle(velmar::SceneObject* go, bool on);
/// The input field's text ("" without one), and setting it.
[[nodiscard]] std::string InputText(velmar::SceneObject* go);
void SetInputText(velmar::SceneObject* go, const std::string& text);

}  // namespace game::console_widgets
