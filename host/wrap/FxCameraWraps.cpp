// The camera's post effect of module Game: the pass itself belongs to the renderer, scripts set the
// material and the callback and switch it on.
#include "host/fx/CameraEffect.h"
#include "host/wrap/WrapCore.h"
#include "host/wrap/Wraps.h"

MORLUNE_DONOT_WRAP(game::CameraEffect, "OnRenderImage")

namespace game::wrap {

void CameraEffectWrap::Register(zyn_context* ctx) {
  ClassDef<CameraEffect>("Game", "CameraEffect", "VelmarEngine.ScriptBehaviour")
      .constructor<&New<CameraEffect>>()
      .field<&CameraEffect::onRenderer>("onRenderer")
      .field<&CameraEffect::material>("material")
      .Register(ctx);
}

}  // namespace game::wrap
