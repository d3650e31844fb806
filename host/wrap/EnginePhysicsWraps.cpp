// The colliders of module VelmarEngine. Scripts switch them, make them triggers and size boxes; ray casts
// and overlaps run in the engine (InputListener's taps, CustomBehaviour's overlap callbacks).
#include "engine/physics/Collider.h"
#include "host/wrap/WrapCore.h"
#include "host/wrap/Wraps.h"

namespace game::wrap {

using velmar::BoxCollider;
using velmar::Collider;

void ColliderWrap::Register(zyn_context* ctx) {
  ClassDef<Collider>("VelmarEngine", "Collider", "VelmarEngine.Component")
      .constructor<&New<Collider>>()
      .property<&Collider::enabled, &Collider::SetEnabled>("enabled")
      .property<&Collider::isTrigger, &Collider::SetIsTrigger>("isTrigger")
      .readonly<&Collider::bounds>("bounds")
      .Register(ctx);
}

void BoxColliderWrap::Register(zyn_context* ctx) {
  ClassDef<BoxCollider>("VelmarEngine", "BoxCollider", "VelmarEngine.Collider")
      .constructor<&New<BoxCollider>>()
      .property<&BoxCollider::center, &BoxCollider::SetCenter>("center")
      .property<&BoxCollider::size, &BoxCollider::SetSize>("size")
      .Register(ctx);
}

}  // namespace game::wrap
