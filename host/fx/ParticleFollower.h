// ParticleFollower: turns the particles its object emits from now on to the yaw of a target transform (a
// unit's facing), leaving those already in flight as they are.
#pragma once

#include "engine/core/Ref.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/ScriptBehaviour.h"
#include "engine/scene/Transform.h"

namespace game {

class ParticleFollower : public velmar::ScriptBehaviour {
  VELMAR_OBJECT(ParticleFollower, velmar::ScriptBehaviour)

 public:
  /// The first particle system in the object or its children, found on creation; its main settings are
  /// the ones changed (null when there is none: then the follower does nothing).
  velmar::Ref<velmar::ParticleSystem> cacheParticleMain;
  velmar::Ref<velmar::Transform> _target;

  [[nodiscard]] velmar::Transform* target() const noexcept { return _target.Get(); }
  void SetTarget(velmar::Transform* t) noexcept { _target = velmar::Ref<velmar::Transform>(t); }

  void Awake() override;
  void Update() override;
};

}  // namespace game
