// The pointer listeners of module Game. Their pointer-event handlers belong to the event system, not to
// scripts: a script attaches a listener with Get and sets its callback.
#include "engine/scene/SceneObject.h"
#include "host/ui/UIClickListener.h"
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

}  // namespace game::wrap
