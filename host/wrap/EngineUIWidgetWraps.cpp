// The value controls of module VelmarEngine.UI — Slider, Scrollbar, Dropdown, InputField, and the engine's
// plain Toggle and ToggleGroup (extra: templates and host panels use them) — and their enumerations, which
// scripts see under the names templates use (WidgetEnumNames.h). Each value-changed or submit event is an
// engine UI event: scripts assign a function to it (ClassAgentFactory).
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/CanvasUpdate.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/WidgetEnumNames.h"
#include "host/script/ClassAgentFactory.h"
#include "host/script/FunctionAgent.h"
#include "host/script/Native.h"
#include "host/wrap/WrapCore.h"
#include "host/wrap/Wraps.h"

namespace game::wrap {

using velmar::Dropdown;
using velmar::InputField;
using velmar::Scrollbar;
using velmar::Slider;
using velmar::Toggle;
using velmar::ToggleGroup;

namespace {

/// Registers enumeration E under `name` with the names templates use (and E's type for the API reference).
template <typename E>
void RegisterNamed(zyn_context* ctx, const char* name) {
  // With no member list, the names come from E's table. CanvasUpdateEnum below uses the longer
  // form of RegisteEnum, which takes the list as an argument.
  RegisteEnum<E>(ctx, name);
}

// Accessors whose engine form scripts cannot take as it is.
void SliderSetDirection(Slider& s, Slider::Direction d) { s.SetDirection(d); }
// The cast keeps the low 16 bits, the width of a script character. A code such as 0x2A comes back
// unchanged, and so does whatever InputAsteriskSet stored, because that takes a char16_t to begin
// with.
char16_t InputAsteriskGet(InputField& f) { return static_cast<char16_t>(f.asteriskChar()); }
// Widening from 16 bits loses nothing, so no check is needed in this direction.
void InputAsteriskSet(InputField& f, char16_t c) { f.SetAsteriskChar(c); }
/// A script's validation: (text, position, character code) → the code to insert, or 0 to refuse. Characters
/// beyond the 16-bit range (the scripts' characters) pass it unasked.
using ScriptValidate = std::function<char16_t(std::string, int32_t, char16_t)>;
// Reading always gives an empty function, even after a script has assigned one. A script must
// therefore keep its own copy if it wants to restore it later: writing back the value it read
// would take the empty branch of InputValidateSet and remove the validation.
ScriptValidate InputValidateGet(InputField&) { return {}; }  // the host form has no script value
// Replaces the field's validation as a whole; a second assignment does not add to the first. The
// script function is wrapped because the engine works with 32-bit characters and the script
// signature with 16-bit ones.
void InputValidateSet(InputField& f, ScriptValidate validate) {
  // An empty function means "no validation". Without this branch the wrapper would hold an empty
  // std::function, each call would throw std::bad_function_call, and the catch below would then
  // refuse every 16-bit character typed.
  if (!validate) {
    f.onValidateInput = nullptr;
    return;
  }
  // The capture is by value because the parameter ends with this setter, while the engine calls
  // the lambda later, during typing. The copy lives as long as onValidateInput holds the lambda.
  f.onValidateInput = [validate](const std::string& text, int32_t pos, char32_t ch) -> char32_t {
    // This has to come before the narrowing cast. Code 0x1F600 would be cut to 0xF600 and the
    // script would judge a different character; instead it is accepted as it is. The bound is
    // inclusive for scripts: 0xFFFF itself is still passed to them.
    if (ch > 0xFFFF) return ch;
    try {
      // The cast is lossless after the check above. The script's answer widens back to char32_t
      // and need not equal the input: returning the code of 'A' for 'a' inserts the capital, and 0
      // is handed on as the refusal.
      return validate(text, pos, static_cast<char16_t>(ch));
    } catch (const std::exception& e) {
      // The player's typing goes on: the character is refused and the fault shows in the log.
      velmar::Log::Error(std::string("onValidateInput: ") + e.what());
      // Zero is the same answer a script gives to refuse, so the engine needs no separate error
      // path. Letting the exception out would carry it into the input field's own code.
      return 0;
    }
  };
}
// AddOptions is overloaded in the engine, so its bare name does not say which form is meant. This
// adapter and DropdownAddSprites each fix one element type, and the type of the vector selects the
// overload.
void DropdownAddTexts(Dropdown& d, std::vector<std::string> texts) { d.AddOptions(texts); }
void DropdownAddSprites(Dropdown& d, std::vector<velmar::Ref<velmar::Sprite>> sprites) { d.AddOptions(sprites); }
// Counts on each call, so the number follows AddOptions and ClearOptions at once.
int32_t DropdownOptionCount(Dropdown& d) { return static_cast<int32_t>(d.options().size()); }
/// The text of option `i`, or null past the options.
std::optional<std::string> DropdownOptionText(Dropdown& d, int32_t i) {
  // Negative indexes are refused as well as those past the end. With 3 options, 0 to 2 pass, while
  // -1 and 3 give null. The test for i < 0 must come before the conversion to size_t below, which
  // would turn -1 into a huge index.
  if (i < 0 || i >= static_cast<int32_t>(d.options().size())) return std::nullopt;
  // The text is copied into the result, so the script's string stays valid after the options are
  // cleared.
  return d.options()[static_cast<size_t>(i)].text;
}

}  // namespace

// The alias gives UIEventProperty a pointer to this class's own event member, which yields a Get
// and Set pair for that one event. The other controls below repeat the alias because the pointer,
// and with it the class, differs each time.
void SliderWrap::Register(zyn_context* ctx) {
  using OnValueChanged = UIEventProperty<&Slider::onValueChanged>;
  // Direction can be set in two ways. The property calls SliderSetDirection, which passes the
  // direction alone, as a property write has just one value. The method SetDirection takes the
  // bool as well; the static_cast spells out that signature, so the bound form is the one with two
  // parameters.
  ClassDef<Slider>("VelmarEngine.UI", "Slider", "Selectable")
      .property<&OnValueChanged::Get, &OnValueChanged::Set>("onValueChanged")
      .property<&Slider::fillRect, &Slider::SetFillRect>("fillRect")
      .property<&Slider::handleRect, &Slider::SetHandleRect>("handleRect")
      .property<&Slider::direction, &SliderSetDirection>("direction")
      .property<&Slider::minValue, &Slider::SetMinValue>("minValue")
      .property<&Slider::maxValue, &Slider::SetMaxValue>("maxValue")
      .property<&Slider::wholeNumbers, &Slider::SetWholeNumbers>("wholeNumbers")
      .property<&Slider::value, &Slider::SetValue>("value")
      .property<&Slider::normalizedValue, &Slider::SetNormalizedValue>("normalizedValue")
      .method<&Slider::SetValueWithoutNotify>("SetValueWithoutNotify")
      .method<static_cast<void (Slider::*)(Slider::Direction, bool)>(&Slider::SetDirection)>("SetDirection")
      .Register(ctx);
}

void ScrollbarWrap::Register(zyn_context* ctx) {
  using OnValueChanged = UIEventProperty<&Scrollbar::onValueChanged>;
  // Unlike on Slider, direction binds Scrollbar::SetDirection itself, without an adapter. The
  // enumeration is Scrollbar's own type too, so a Slider::Direction is not the same C++ type even
  // though both are registered as "Direction".
  ClassDef<Scrollbar>("VelmarEngine.UI", "Scrollbar", "Selectable")
      .property<&OnValueChanged::Get, &OnValueChanged::Set>("onValueChanged")
      .property<&Scrollbar::handleRect, &Scrollbar::SetHandleRect>("handleRect")
      .property<&Scrollbar::direction, &Scrollbar::SetDirection>("direction")
      .property<&Scrollbar::value, &Scrollbar::SetValue>("value")
      .property<&Scrollbar::size, &Scrollbar::SetSize>("size")
      .property<&Scrollbar::numberOfSteps, &Scrollbar::SetNumberOfSteps>("numberOfSteps")
      .method<&Scrollbar::SetValueWithoutNotify>("SetValueWithoutNotify")
      .Register(ctx);
}

void DropdownWrap::Register(zyn_context* ctx) {
  using OnValueChanged = UIEventProperty<&Dropdown::onValueChanged>;
  // Scripts don't get the option list itself. They read it by asking optionCount and then
  // GetOptionText for 0 up to optionCount - 1, and they change it through AddOptions and
  // ClearOptions. AddOptions joins the text and sprite adapters under one name. The member
  // templateRect appears as "template", a name that C++ reserves as a keyword but that is fine as
  // a string.
  ClassDef<Dropdown>("VelmarEngine.UI", "Dropdown", "Selectable")
      .property<&OnValueChanged::Get, &OnValueChanged::Set>("onValueChanged")
      .property<&Dropdown::templateRect, &Dropdown::SetTemplate>("template")
      .property<&Dropdown::captionText, &Dropdown::SetCaptionText>("captionText")
      .property<&Dropdown::captionImage, &Dropdown::SetCaptionImage>("captionImage")
      .property<&Dropdown::itemText, &Dropdown::SetItemText>("itemText")
      .property<&Dropdown::itemImage, &Dropdown::SetItemImage>("itemImage")
      .property<&Dropdown::value, &Dropdown::SetValue>("value")
      .readonly<&DropdownOptionCount>("optionCount")
      .method<&DropdownOptionText>("GetOptionText")
      .method<&DropdownAddTexts, &DropdownAddSprites>("AddOptions")
      .method<&Dropdown::ClearOptions>("ClearOptions")
      .method<&Dropdown::RefreshShownValue>("RefreshShownValue")
      .method<&Dropdown::SetValueWithoutNotify>("SetValueWithoutNotify")
      .method<&Dropdown::Show>("Show")
      .method<&Dropdown::Hide>("Hide")
      .Register(ctx);
}

void InputFieldWrap::Register(zyn_context* ctx) {
  using OnValueChanged = UIEventProperty<&InputField::onValueChanged>;
  using OnEndEdit = UIEventProperty<&InputField::onEndEdit>;
  using OnSubmit = UIEventProperty<&InputField::onSubmit>;
  // The three events use UIEventProperty, but onValidateInput does not: it has to return a
  // character, so it goes through InputValidateGet and InputValidateSet. Assigning null-like
  // emptiness there removes the check. The entries multiLine, isFocused and wasCanceled are
  // readonly; focus is changed by calling ActivateInputField or DeactivateInputField, not by
  // writing isFocused.
  ClassDef<InputField>("VelmarEngine.UI", "InputField", "Selectable")
      .property<&OnValueChanged::Get, &OnValueChanged::Set>("onValueChanged")
      .property<&OnEndEdit::Get, &OnEndEdit::Set>("onEndEdit")
      .property<&OnSubmit::Get, &OnSubmit::Set>("onSubmit")
      .property<&InputField::text, &InputField::SetText>("text")
      .property<&InputField::textComponent, &InputField::SetTextComponent>("textComponent")
      .property<&InputField::placeholder, &InputField::SetPlaceholder>("placeholder")
      .property<&InputField::characterLimit, &InputField::SetCharacterLimit>("characterLimit")
      .property<&InputField::contentType, &InputField::SetContentType>("contentType")
      .property<&InputField::lineType, &InputField::SetLineType>("lineType")
      .property<&InputField::inputType, &InputField::SetInputType>("inputType")
      .property<&InputField::keyboardType, &InputField::SetKeyboardType>("keyboardType")
      .property<&InputField::characterValidation, &InputField::SetCharacterValidation>("characterValidation")
      .property<&InputField::readOnly, &InputField::SetReadOnly>("readOnly")
      .property<&InputAsteriskGet, &InputAsteriskSet>("asteriskChar")
      .property<&InputValidateGet, &InputValidateSet>("onValidateInput")
      .property<&InputField::caretBlinkRate, &InputField::SetCaretBlinkRate>("caretBlinkRate")
      .property<&InputField::caretWidth, &InputField::SetCaretWidth>("caretWidth")
      .property<&InputField::caretColor, &InputField::SetCaretColor>("caretColor")
      .property<&InputField::customCaretColor, &InputField::SetCustomCaretColor>("customCaretColor")
      .property<&InputField::selectionColor, &InputField::SetSelectionColor>("selectionColor")
      .property<&InputField::shouldHideMobileInput, &InputField::SetShouldHideMobileInput>("shouldHideMobileInput")
      .property<&InputField::caretPosition, &InputField::SetCaretPosition>("caretPosition")
      .property<&InputField::selectionAnchorPosition, &InputField::SetSelectionAnchorPosition>(
          "selectionAnchorPosition")
      .property<&InputField::selectionFocusPosition, &InputField::SetSelectionFocusPosition>("selectionFocusPosition")
      .readonly<&InputField::multiLine>("multiLine")
      .readonly<&InputField::isFocused>("isFocused")
      .readonly<&InputField::wasCanceled>("wasCanceled")
      .method<&InputField::ActivateInputField>("ActivateInputField")
      .method<&InputField::DeactivateInputField>("DeactivateInputField")
      .method<&InputField::Select>("Select")
      .method<&InputField::MoveTextStart>("MoveTextStart")
      .method<&InputField::MoveTextEnd>("MoveTextEnd")
      .method<&InputField::ForceLabelUpdate>("ForceLabelUpdate")
      .method<&InputField::SetTextWithoutNotify>("SetTextWithoutNotify")
      .Register(ctx);
}

void ToggleWrap::Register(zyn_context* ctx) {
  using OnValueChanged = UIEventProperty<&Toggle::onValueChanged>;
  // Membership of a group is set from this side, by assigning group on the toggle.
  ClassDef<Toggle>("VelmarEngine.UI", "Toggle", "Selectable")
      .property<&OnValueChanged::Get, &OnValueChanged::Set>("onValueChanged")
      .property<&Toggle::isOn, &Toggle::SetIsOn>("isOn")
      .property<&Toggle::group, &Toggle::SetGroup>("group")
      .property<&Toggle::graphic, &Toggle::SetGraphic>("graphic")
      .method<&Toggle::SetIsOnWithoutNotify>("SetIsOnWithoutNotify")
      .Register(ctx);
}

void ToggleGroupWrap::Register(zyn_context* ctx) {
  // A group is not a Selectable: its base is UIBehaviour, so interactable is not bound for it. It
  // offers no way to list or add toggles; scripts join a toggle through the toggle's own group
  // property.
  ClassDef<ToggleGroup>("VelmarEngine.UI", "ToggleGroup", "VelmarEngine.UIBehaviour")
      .property<&ToggleGroup::allowSwitchOff, &ToggleGroup::SetAllowSwitchOff>("allowSwitchOff")
      .method<&ToggleGroup::AnyTogglesOn>("AnyTogglesOn")
      .method<&ToggleGroup::SetAllTogglesOff>("SetAllTogglesOff")
      .Register(ctx);
}

void CanvasUpdateEnum(zyn_context* ctx) {
  using velmar::CanvasUpdate;
  // The names are written out here, so a member added to CanvasUpdate stays unknown to scripts
  // until a pair is added to this list. The values are cast from the enumeration itself and not
  // typed as numbers, so a renumbering in the engine carries over without an edit.
  RegisteEnum<CanvasUpdate>(ctx, "CanvasUpdate",
              {{"Prelayout", static_cast<int>(CanvasUpdate::Prelayout)},
               {"Layout", static_cast<int>(CanvasUpdate::Layout)},
               {"PostLayout", static_cast<int>(CanvasUpdate::PostLayout)},
               {"PreRender", static_cast<int>(CanvasUpdate::PreRender)},
               {"LatePreRender", static_cast<int>(CanvasUpdate::LatePreRender)},
               {"MaxUpdateValue", static_cast<int>(CanvasUpdate::MaxUpdateValue)}});
}

void TouchScreenKeyboardTypeEnum(zyn_context* ctx) {
  RegisterNamed<velmar::TouchScreenKeyboardType>(ctx, "TouchScreenKeyboardType");
}
// The string is the nested name alone, and Scrollbar_DirectionEnum passes the same one for another
// type. The name by itself does not tell the two apart, so these functions can't be merged into
// one.
void Slider_DirectionEnum(zyn_context* ctx) { RegisterNamed<Slider::Direction>(ctx, "Direction"); }
// The type belongs to ScrollView, whose class is registered in ScrollViewWrap; its two scrollbar
// visibility fields are bound there.
void ScrollView_ScrollbarVisibilityEnum(zyn_context* ctx) {
  RegisterNamed<velmar::ScrollView::ScrollbarVisibility>(ctx, "ScrollbarVisibility");
}
void Scrollbar_DirectionEnum(zyn_context* ctx) { RegisterNamed<Scrollbar::Direction>(ctx, "Direction"); }
// The InputField enumerations drop their owner from the registered name, as Direction does; the
// owner shows only in the function name and in the C++ type.
void InputField_ContentTypeEnum(zyn_context* ctx) { RegisterNamed<InputField::ContentType>(ctx, "ContentType"); }
void InputField_InputTypeEnum(zyn_context* ctx) { RegisterNamed<InputField::InputType>(ctx, "InputType"); }
void InputField_CharacterValidationEnum(zyn_context* ctx) {
  RegisterNamed<InputField::CharacterValidation>(ctx, "CharacterValidation");
}
void InputField_LineTypeEnum(zyn_context* ctx) { RegisterNamed<InputField::LineType>(ctx, "LineType"); }

}  // namespace game::wrap
