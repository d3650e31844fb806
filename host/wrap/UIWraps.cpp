// The pointer listeners of module Game. Their pointer-event handlers belong to the event system, not to
// scripts: a script attaches a listener with Get and sets its callback.
#include "engine/scene/SceneObject.h"
#include "host/ui/UGUIAltas.h"
#include "host/ui/UIClickListener.h"
#include "host/ui/UIListMarkers.h"
#include "host/ui/UIText.h"
#include "host/ui/UITextAltas.h"
#include "host/ui/UITextUrl.h"
#include "host/wrap/WrapCore.h"
#include "host/wrap/Wraps.h"

MORLUNE_DONOT_WRAP(game::UIClickListener, "OnPointerDown", "OnPointerUp")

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
velmar::Ref<UITextAltas> AltasGet(UIText& t) { return velmar::Ref<UITextAltas>(t.altas()); }
void AltasSet(UIText& t, velmar::Ref<UITextAltas> a) { t.SetAltas(a.IsAlive() ? a.Get() : nullptr); }
}  // namespace

// Scripts see the atlas, the measured sizes, the layout call and the link lookup; the layout lists, the
// rebuild flags and the markup helpers stay native.
void UITextWrap::Register(zyn_context* ctx) {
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

void UITextUrlWrap::Register(zyn_context* ctx) {
  ClassDef<UITextUrl>("VelmarEngine.UI", "UITextUrl", "VelmarEngine.ScriptBehaviour")
      .constructor<&New<UITextUrl>>()
      .field<&UITextUrl::onUrlClick>("onUrlClick")
      .Register(ctx);
}

// The sprite set of a template: scripts look sprites up by name.
void UGUIAltasWrap::Register(zyn_context* ctx) {
  ClassDef<UGUIAltas>("Game", "UGUIAltas", "VelmarEngine.ScriptBehaviour")
      .constructor<&New<UGUIAltas>>()
      .method<&UGUIAltas::Get>("Get")
      .Register(ctx);
}

// The list markers carry nothing of their own: scripts attach behaviour to them through CustomBehaviour.
void UIFixedListWrap::Register(zyn_context* ctx) {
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

}  // namespace game::wrap
