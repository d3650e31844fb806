// The pointer listeners of module Game. Their pointer-event handlers belong to the event system, not to
// scripts: a script attaches a listener with Get and sets its callback.
#include "engine/scene/SceneObject.h"
#include "host/ui/InputListener.h"
#include "host/ui/JoystickListener.h"
#include "host/ui/UIClickListener.h"
#include "host/ui/UIPointerListeners.h"
#include "host/ui/UIPolygon.h"
#include "host/ui/UITouchListener.h"
#include "host/wrap/WrapCore.h"
#include "host/wrap/Wraps.h"

MORLUNE_DONOT_WRAP(game::UIClickListener, "OnPointerDown", "OnPointerUp")
MORLUNE_DONOT_WRAP(game::UIPointerUpListener, "OnPointerDown", "OnPointerUp")
MORLUNE_DONOT_WRAP(game::UIPointerDownListener, "OnPointerDown")
MORLUNE_DONOT_WRAP(game::UIPointerExitListener, "OnPointerExit")
MORLUNE_DONOT_WRAP(game::UIDragListener, "OnDrag")
MORLUNE_DONOT_WRAP(game::UITouchListener, "OnPointerDown", "OnPointerUp", "SendTouchingMessage")

namespace game::wrap {

void UIClickListenerWrap::Register(zyn_context* ctx) {
  ClassDef<UIClickListener>("Game", "UIClickListener", "VelmarEngine.ScriptBehaviour")
      .constructor<&New<UIClickListener>>()
      .static_property<&UIClickListener::eventData, &UIClickListener::eventData>("eventData")
      .static_property<&UIClickListener::target, &UIClickListener::target>("target")
      .field<&UIClickListener::onClick>("onClick")
      .static_method<&UIClickListener::Get>("Get")
      .Register(ctx);
}

namespace {
/// The four pointer listeners whose script face is eventData, target, one callback and Get.
template <typename L, auto Callback>
void RegisterPointerListener(zyn_context* ctx, const char* name) {
  ClassDef<L>("Game", name, "VelmarEngine.ScriptBehaviour")
      .template constructor<&New<L>>()
      .template static_property<&L::eventData, &L::eventData>("eventData")
      .template static_property<&L::target, &L::target>("target")
      .template field<Callback>("onClick")
      .template static_method<&L::Get>("Get")
      .Register(ctx);
}
}  // namespace

void UIDragListenerWrap::Register(zyn_context* ctx) {
  ClassDef<UIDragListener>("Game", "UIDragListener", "VelmarEngine.ScriptBehaviour")
      .constructor<&New<UIDragListener>>()
      .static_property<&UIDragListener::eventData, &UIDragListener::eventData>("eventData")
      .static_property<&UIDragListener::target, &UIDragListener::target>("target")
      .field<&UIDragListener::onDrag>("onDrag")
      .static_method<&UIDragListener::Get>("Get")
      .Register(ctx);
}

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

void UIPointerDownListenerWrap::Register(zyn_context* ctx) {
  RegisterPointerListener<UIPointerDownListener, &UIPointerDownListener::onClick>(ctx, "UIPointerDownListener");
}
void UIPointerUpListenerWrap::Register(zyn_context* ctx) {
  RegisterPointerListener<UIPointerUpListener, &UIPointerUpListener::onClick>(ctx, "UIPointerUpListener");
}
void UIPointerExitListenerWrap::Register(zyn_context* ctx) {
  RegisterPointerListener<UIPointerExitListener, &UIPointerExitListener::onClick>(ctx, "UIPointerExitListener");
}

void UIPolygonWrap::Register(zyn_context* ctx) {
  ClassDef<UIPolygon>("Game", "UIPolygon", "VelmarEngine.UI.Graphic")
      .constructor<&New<UIPolygon>>()
      .method<&UIPolygon::GetPercent>("GetPercent")
      .method<&UIPolygon::SetPercent>("SetPercent")
      .Register(ctx);
}

}  // namespace game::wrap
