// The pointer listeners of module Game. Their pointer-event handlers belong to the event system, not to
// scripts: a script attaches a listener with Get and sets its callback.
#include "engine/scene/SceneObject.h"
#include "host/script/ClassAgentFactory.h"
#include "host/ui/ActiveToggle.h"
#include "host/ui/InputListener.h"
#include "host/ui/JoystickListener.h"
#include "host/ui/UGUIAltas.h"
#include "host/ui/UIClickListener.h"
#include "host/ui/UIListMarkers.h"
#include "host/ui/UIText.h"
#include "host/ui/UITextAltas.h"
#include "host/ui/UITextUrl.h"
#include "host/ui/UIPointerListeners.h"
#include "host/ui/UIPolygon.h"
#include "host/ui/UITouchListener.h"
#include "host/wrap/WrapCore.h"
#include "host/wrap/Wraps.h"

// Handlers and helpers that scripts are not given: a name listed for a class here has no entry in
// that class's registration below. When a member is moved from one side to the other, change both
// places. ActiveToggle and JoystickListener are absent from these lists, as their handlers are
// registered on purpose.
MORLUNE_DONOT_WRAP(game::ActiveToggleGroup, "isValidIndex", "ValidateToggleIsInGroup")
MORLUNE_DONOT_WRAP(game::UIClickListener, "OnPointerDown", "OnPointerUp")
MORLUNE_DONOT_WRAP(game::UIPointerUpListener, "OnPointerDown", "OnPointerUp")
MORLUNE_DONOT_WRAP(game::UIPointerDownListener, "OnPointerDown")
MORLUNE_DONOT_WRAP(game::UIPointerExitListener, "OnPointerExit")
MORLUNE_DONOT_WRAP(game::UIDragListener, "OnDrag")
MORLUNE_DONOT_WRAP(game::UITouchListener, "OnPointerDown", "OnPointerUp", "SendTouchingMessage")

namespace game::wrap {

// eventData and target are static properties, so there is one value of each for the whole class
// and not one per listener; a callback reads them from UIClickListener itself. onClick is an
// ordinary field, so each listener keeps its own callback. The same static member is named twice
// because one argument serves reading and the other writing.
void UIClickListenerWrap::Register(zyn_context* ctx) {
  ClassDef<UIClickListener>("Game", "UIClickListener", "VelmarEngine.ScriptBehaviour")
      .constructor<&New<UIClickListener>>()
      .static_property<&UIClickListener::eventData, &UIClickListener::eventData>("eventData")
      .static_property<&UIClickListener::target, &UIClickListener::target>("target")
      .field<&UIClickListener::onClick>("onClick")
      .static_method<&UIClickListener::Get>("Get")
      .Register(ctx);
}

// The sprite set of a template: scripts look sprites up by name.
void UGUIAltasWrap::Register(zyn_context* ctx) {
  // Get is an instance method here, unlike the static Get of the listeners: a script needs a
  // particular sprite set in hand before it can look anything up.
  ClassDef<UGUIAltas>("Game", "UGUIAltas", "VelmarEngine.ScriptBehaviour")
      .constructor<&New<UGUIAltas>>()
      .method<&UGUIAltas::Get>("Get")
      .Register(ctx);
}

// The list markers carry nothing of their own: scripts attach behaviour to them through CustomBehaviour.
void UIFixedListWrap::Register(zyn_context* ctx) {
  // The base is given by its script name, not by its C++ type, so this text has to agree with the
  // name under which CustomBehaviour is registered. The same holds for the other markers below,
  // which differ from this one only in their type and name.
  ClassDef<UIFixedList>("Game", "UIFixedList", "Game.CustomBehaviour").constructor<&New<UIFixedList>>().Register(ctx);
}
void UIListWrap::Register(zyn_context* ctx) {
  ClassDef<UIList>("Game", "UIList", "Game.CustomBehaviour").constructor<&New<UIList>>().Register(ctx);
}
void UIListItemWrap::Register(zyn_context* ctx) {
  ClassDef<UIListItem>("Game", "UIListItem", "Game.CustomBehaviour").constructor<&New<UIListItem>>().Register(ctx);
}
void UIGroupListWrap::Register(zyn_context* ctx) {
  ClassDef<UIGroupList>("Game", "UIGroupList", "Game.CustomBehaviour").constructor<&New<UIGroupList>>().Register(ctx);
}
void UIGroupListItemWrap::Register(zyn_context* ctx) {
  ClassDef<UIGroupListItem>("Game", "UIGroupListItem", "Game.CustomBehaviour")
      .constructor<&New<UIGroupListItem>>()
      .Register(ctx);
}

namespace {
/// The four pointer listeners whose script face is eventData, target, one callback and Get.
template <typename L, auto Callback>
void RegisterPointerListener(zyn_context* ctx, const char* name) {
  // The callback is a template argument because field takes the member pointer at compile time;
  // only the script name of the class is passed at run time. The word template before each call is
  // required since ClassDef<L> depends on L, and without it the compiler would read the following
  // < as a comparison.
  ClassDef<L>("Game", name, "VelmarEngine.ScriptBehaviour")
      .template constructor<&New<L>>()
      .template static_property<&L::eventData, &L::eventData>("eventData")
      .template static_property<&L::target, &L::target>("target")
      .template field<Callback>("onClick")
      .template static_method<&L::Get>("Get")
      .Register(ctx);
}
}  // namespace

// Written out instead of going through RegisterPointerListener, because that helper registers its
// callback as onClick while this listener offers onDrag.
void UIDragListenerWrap::Register(zyn_context* ctx) {
  ClassDef<UIDragListener>("Game", "UIDragListener", "VelmarEngine.ScriptBehaviour")
      .constructor<&New<UIDragListener>>()
      .static_property<&UIDragListener::eventData, &UIDragListener::eventData>("eventData")
      .static_property<&UIDragListener::target, &UIDragListener::target>("target")
      .field<&UIDragListener::onDrag>("onDrag")
      .static_method<&UIDragListener::Get>("Get")
      .Register(ctx);
}

// Besides the shared eventData and target, each touch listener has state of its own: two deltas
// and the pressed flag. They are registered as fields, not as read-only entries, so a script can
// also write them. SendTouchingMessage stays native; scripts take part through the three
// callbacks.
void UITouchListenerWrap::Register(zyn_context* ctx) {
  ClassDef<UITouchListener>("Game", "UITouchListener", "VelmarEngine.ScriptBehaviour")
      .constructor<&New<UITouchListener>>()
      .static_property<&UITouchListener::eventData, &UITouchListener::eventData>("eventData")
      .static_property<&UITouchListener::target, &UITouchListener::target>("target")
      .field<&UITouchListener::touchingDelta>("touchingDelta")
      .field<&UITouchListener::touchingBeginDelta>("touchingBeginDelta")
      .field<&UITouchListener::pressed>("pressed")
      .field<&UITouchListener::onTouchBegin>("onTouchBegin")
      .field<&UITouchListener::onTouchEnd>("onTouchEnd")
      .field<&UITouchListener::onTouching>("onTouching")
      .static_method<&UITouchListener::Get>("Get")
      .Register(ctx);
}

// No constructor is registered, so scripts work with toggles that already exist. onValueChanged
// passes through the UIEventProperty adapter instead of being a plain field, and group and isOn
// are written through SetGroup and SetIsOn, so an assignment from a script runs the same native
// code as a call to the setter.
void ActiveToggleWrap::Register(zyn_context* ctx) {
  using OnValueChanged = UIEventProperty<&ActiveToggle::onValueChanged>;
  // The pointer-click and submit handlers stay visible: scripts switch a tab by hand through them.
  ClassDef<ActiveToggle>("VelmarEngine.UI", "ActiveToggle", "VelmarEngine.UIBehaviour")
      .field<&ActiveToggle::interactable>("interactable")
      .field<&ActiveToggle::normalState>("normalState")
      .field<&ActiveToggle::selectedState>("selectedState")
      .property<&OnValueChanged::Get, &OnValueChanged::Set>("onValueChanged")
      .property<&ActiveToggle::group, &ActiveToggle::SetGroup>("group")
      .property<&ActiveToggle::isOn, &ActiveToggle::SetIsOn>("isOn")
      .method<&ActiveToggle::SetOn>("SetOn")
      .method<&ActiveToggle::OnPointerClick>("OnPointerClick")
      .method<&ActiveToggle::OnSubmit>("OnSubmit")
      .method<&ActiveToggle::Rebuild>("Rebuild")
      .method<&ActiveToggle::LayoutComplete>("LayoutComplete")
      .method<&ActiveToggle::GraphicUpdateComplete>("GraphicUpdateComplete")
      .Register(ctx);
}

// Here onValueChanged is a plain field, unlike the one of ActiveToggle, so the two are not
// interchangeable in how they are bound. allowSwitchOff and Selected go through their setters. The
// check that a toggle belongs to the group and the index check are withheld from scripts, as the
// list at the top of the file shows.
void ActiveToggleGroupWrap::Register(zyn_context* ctx) {
  ClassDef<ActiveToggleGroup>("VelmarEngine.UI", "ActiveToggleGroup", "VelmarEngine.UIBehaviour")
      .field<&ActiveToggleGroup::onValueChanged>("onValueChanged")
      .property<&ActiveToggleGroup::allowSwitchOff, &ActiveToggleGroup::SetAllowSwitchOff>("allowSwitchOff")
      .property<&ActiveToggleGroup::Selected, &ActiveToggleGroup::SetSelected>("Selected")
      .method<&ActiveToggleGroup::NotifyToggleOn>("NotifyToggleOn")
      .method<&ActiveToggleGroup::RegisterToggle>("RegisterToggle")
      .method<&ActiveToggleGroup::UnregisterToggle>("UnregisterToggle")
      .method<&ActiveToggleGroup::AnyTogglesOn>("AnyTogglesOn")
      .method<&ActiveToggleGroup::ActiveToggles>("ActiveToggles")
      .method<&ActiveToggleGroup::SetAllTogglesOff>("SetAllTogglesOff")
      .method<&ActiveToggleGroup::GetToggle>("GetToggle")
      .Register(ctx);
}

// Three callbacks and two settings, each held by the instance. There is neither a static Get nor a
// shared eventData here, so the pattern of the click listeners does not apply.
void InputListenerWrap::Register(zyn_context* ctx) {
  ClassDef<InputListener>("Game", "InputListener", "VelmarEngine.ScriptBehaviour")
      .constructor<&New<InputListener>>()
      .field<&InputListener::onClick>("onClick")
      .field<&InputListener::onUIClick>("onUIClick")
      .field<&InputListener::onGuesture>("onGuesture")
      .field<&InputListener::fingerActionSensitivity>("fingerActionSensitivity")
      .field<&InputListener::maxCount>("maxCount")
      .Register(ctx);
}

// arrow and distance are fields of the instance that scripts can read and write, next to the two
// callbacks for update and end.
void JoystickListenerWrap::Register(zyn_context* ctx) {
  // The four handlers stay visible: scripts drive a joystick by hand (a key pad, a replay) through them.
  ClassDef<JoystickListener>("Game", "JoystickListener", "VelmarEngine.ScriptBehaviour")
      .constructor<&New<JoystickListener>>()
      .field<&JoystickListener::arrow>("arrow")
      .field<&JoystickListener::distance>("distance")
      .field<&JoystickListener::onJoystickUpdate>("onJoystickUpdate")
      .field<&JoystickListener::onJoystickEnd>("onJoystickEnd")
      .method<&JoystickListener::Awake>("Awake")
      .method<&JoystickListener::OnPointerDown>("OnPointerDown")
      .method<&JoystickListener::OnPointerUp>("OnPointerUp")
      .method<&JoystickListener::OnDrag>("OnDrag")
      .Register(ctx);
}

// This listener and the two after it share one script face, and their callback is called onClick
// in each case. The pointer event a script listens for is therefore chosen by the class, not by
// the name of the callback.
void UIPointerDownListenerWrap::Register(zyn_context* ctx) {
  RegisterPointerListener<UIPointerDownListener, &UIPointerDownListener::onClick>(ctx, "UIPointerDownListener");
}
void UIPointerUpListenerWrap::Register(zyn_context* ctx) {
  RegisterPointerListener<UIPointerUpListener, &UIPointerUpListener::onClick>(ctx, "UIPointerUpListener");
}
void UIPointerExitListenerWrap::Register(zyn_context* ctx) {
  RegisterPointerListener<UIPointerExitListener, &UIPointerExitListener::onClick>(ctx, "UIPointerExitListener");
}

// The percentages are offered as a pair of methods, not as a property, so scripts must call
// SetPercent and cannot assign a value.
void UIPolygonWrap::Register(zyn_context* ctx) {
  ClassDef<UIPolygon>("Game", "UIPolygon", "VelmarEngine.UI.Graphic")
      .constructor<&New<UIPolygon>>()
      .method<&UIPolygon::GetPercent>("GetPercent")
      .method<&UIPolygon::SetPercent>("SetPercent")
      .Register(ctx);
}

namespace {
// Wraps the pointer held by the text in a Ref, the form in which the property hands the atlas to
// scripts.
velmar::Ref<UITextAltas> AltasGet(UIText& t) { return velmar::Ref<UITextAltas>(t.altas()); }
// A Ref whose object is no longer alive is turned into a null pointer, so assigning a destroyed
// atlas clears the atlas of the text and does not store a dangling pointer.
void AltasSet(UIText& t, velmar::Ref<UITextAltas> a) { t.SetAltas(a.IsAlive() ? a.Get() : nullptr); }
}  // namespace

// Scripts see the atlas, the measured sizes, the layout call and the link lookup; the layout lists, the
// rebuild flags and the markup helpers stay native.
void UITextWrap::Register(zyn_context* ctx) {
  // altas is the only entry a script can assign. It uses the two free functions above because the
  // native accessors deal in plain pointers while scripts are given a Ref. The four sizes are
  // read-only.
  ClassDef<UIText>("VelmarEngine.UI", "UIText", "Text")
      .constructor<&New<UIText>>()
      .property<&AltasGet, &AltasSet>("altas")
      .readonly<&UIText::preferredHeight>("preferredHeight")
      .readonly<&UIText::preferredWidth>("preferredWidth")
      .readonly<&UIText::renderWidth>("renderWidth")
      .readonly<&UIText::renderHeight>("renderHeight")
      .method<&UIText::ProcessText>("ProcessText")
      .method<&UIText::GetUrlAtPosition>("GetUrlAtPosition")
      .Register(ctx);
}

// The callback is all that scripts get here; looking up a link by position is a method of UIText.
void UITextUrlWrap::Register(zyn_context* ctx) {
  ClassDef<UITextUrl>("VelmarEngine.UI", "UITextUrl", "VelmarEngine.ScriptBehaviour")
      .constructor<&New<UITextUrl>>()
      .field<&UITextUrl::onUrlClick>("onUrlClick")
      .Register(ctx);
}

}  // namespace game::wrap
