// ClassAgentFactory: the engine's UI event objects as scripts see them. A script never holds an engine UI
// event: it assigns a function to the event property, and the widget's event then has that function as its
// only listener (whatever listeners it had before, from templates or earlier assignments, are gone). Reading
// the property back logs "error" and gives null.
//
// A widget's event becomes script-visible with one line in its wrapper:
//   .property<&UIEventProperty<&Button::onClick>::Get, &UIEventProperty<&Button::onClick>::Set>("onClick")
// The listener type follows from the event's arguments (a Slider's UIEvent<float> takes a script function of
// one number), so a new event kind needs no code here.
#pragma once

#include <functional>
#include <utility>

#include "engine/ui/UIEvent.h"
#include "host/script/FunctionAgent.h"
#include "host/script/Marshal.h"

namespace game {

/// What an event getter gives a script: nothing but the "error" line and null.
struct UIEventValue {};

template <>
struct Marshal<UIEventValue> {
  static void Push(zyn_context* ctx, UIEventValue);
  static ScriptType Script() { return ScriptType::Of(ScriptType::Kind::Nothing, true); }
};

class ClassAgentFactory {
 public:
  /// Makes `event` an event whose only listener is `listener`; an empty listener leaves it with none.
  template <typename... Args>
  static void ToEvent(velmar::UIEvent<Args...>& event, typename velmar::UIEvent<Args...>::Listener listener) {
    event.RemoveAllListeners();
    event.AddListener(std::move(listener));
  }
  /// The reverse direction does not exist: logs the error line "error".
  [[nodiscard]] static UIEventValue FromEvent();
};

namespace detail {

template <typename F>
struct EventAccessor;
template <typename C, typename... Args>
struct EventAccessor<velmar::UIEvent<Args...>& (C::*)() noexcept> {
  using Class = C;
  using Listener = std::function<void(Args...)>;
};
template <typename C, typename... Args>
struct EventAccessor<velmar::UIEvent<Args...>& (C::*)()> : EventAccessor<velmar::UIEvent<Args...>& (C::*)() noexcept> {
};

}  // namespace detail

/// The getter and setter of an event property, from the widget's accessor `UIEvent<Args...>& C::event()`.
template <auto Accessor>
struct UIEventProperty {
  using Class = typename detail::EventAccessor<decltype(Accessor)>::Class;
  using Listener = typename detail::EventAccessor<decltype(Accessor)>::Listener;

  static UIEventValue Get(Class& /*widget*/) { return ClassAgentFactory::FromEvent(); }
  static void Set(Class& widget, Listener listener) {
    ClassAgentFactory::ToEvent((widget.*Accessor)(), std::move(listener));
  }
};

}  // namespace game
