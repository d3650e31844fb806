#include "host/fx/ParticleFollower.h"

#include "engine/scene/SceneObject.h"

namespace game {

namespace {

// π as the engine's single-precision constant, so that the radians match the ones content was made with.
constexpr float kPi = 3.14159274f;

}  // namespace

void ParticleFollower::Awake() {
  auto* system =
      static_cast<velmar::ParticleSystem*>(sceneObject()->GetComponentInChildren(velmar::ParticleSystem::StaticType()));
  cacheParticleMain = velmar::Ref<velmar::ParticleSystem>(system);
  if (system) system->main().startRotation3D = true;
}

void ParticleFollower::Update() {
  if (velmar::VelmarObject::IsNull(_target.Get()) || velmar::VelmarObject::IsNull(cacheParticleMain.Get())) return;
  const float yaw = _target->localEulerAngles().y;
  cacheParticleMain->main().startRotationY = velmar::MinMaxCurve(yaw * kPi / 180.0f);
}

}  // namespace game
