// The unit effects of module Game: the after-image trail and the particle follower. Their per-frame handlers
// belong to the frame loop; EffectBinder is configured in templates only and has no wrapper.
#include "host/fx/AfterImageEffects.h"
#include "host/fx/ParticleFollower.h"
#include "host/wrap/WrapCore.h"
#include "host/wrap/Wraps.h"

MORLUNE_DONOT_WRAP(game::AfterImageEffects, "Awake", "Update", "OnDisable", "OnDestroy")
MORLUNE_DONOT_WRAP(game::ParticleFollower, "Awake", "Update")

namespace game::wrap {

void AfterImageEffectsWrap::Register(zyn_context* ctx) {
  ClassDef<AfterImageEffects>("Game", "AfterImageEffects", "VelmarEngine.ScriptBehaviour")
      .constructor<&New<AfterImageEffects>>()
      .field<&AfterImageEffects::life>("life")
      .field<&AfterImageEffects::interval>("interval")
      .field<&AfterImageEffects::material>("material")
      .field<&AfterImageEffects::autoDisable>("autoDisable")
      .field<&AfterImageEffects::useOriginalTexture>("useOriginalTexture")
      .field<&AfterImageEffects::animationCurve>("animationCurve")
      .method<&AfterImageEffects::SetRenderer>("SetRenderer")
      .Register(ctx);
}

void ParticleFollowerWrap::Register(zyn_context* ctx) {
  ClassDef<ParticleFollower>("Game", "ParticleFollower", "VelmarEngine.ScriptBehaviour")
      .constructor<&New<ParticleFollower>>()
      .property<&ParticleFollower::target, &ParticleFollower::SetTarget>("target")
      .Register(ctx);
}

}  // namespace game::wrap
