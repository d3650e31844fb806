/*
 * Chains one base-class tween per waypoint. Begin stores the path and the first leg,
 * UpdateDirection turns a leg's length into a duration and starts the turn, and the base update
 * then feeds OnUpdate. When a leg finishes, OnUpdate loads the next one and enables the component
 * again, which holds back the base class's finish notification until the last leg is done.
 */
#include "host/fx/TweenPath.h"

#include <cmath>

#include "engine/nav/NavMesh.h"
#include "engine/scene/FieldTable.h"
#include "host/fx/TweenRotation.h"

namespace game {

namespace {

// Degrees per second the unit turns toward a new leg.
constexpr float kTurnRate = 720.0f;
// How far a point on a 3D map may be from the navigation mesh and still be snapped onto it.
constexpr float kNavSnapDistance = 5.0f;

}  // namespace

void TweenPath::DeclareFields(velmar::FieldTable& t) {
  t.Add("jumpHeight", &TweenPath::jumpHeight);
  t.Add("speed", &TweenPath::speed);
  t.Add("rotateObj", &TweenPath::rotateObj);
  t.Add("approachDistanceInWorld", &TweenPath::approachDistanceInWorld);
}

velmar::Vector3 TweenPath::value() {
  if (!mTrans) mTrans = transform();
  return mTrans->position();
}

void TweenPath::SetValue(velmar::Vector3 v) {
  if (!mTrans) mTrans = transform();
  mTrans->SetPosition(v);
}

void TweenPath::SetSpeed(float s) {
  if (s == speed) return;
  speed = s;
  UpdateDirection(from, to);
}

void TweenPath::UpdateDirection(velmar::Vector3 legFrom, velmar::Vector3 legTo) {
  velmar::Vector3 d = legTo - legFrom;
  if (doubleYScale) d.z *= 0.5f;
  // Speed is time per distance, so a larger value walks slower. With doubleYScale a leg of (3, 0,
  // 8) counts as (3, 0, 4), length 5, and takes 1 second at speed 0.2.
  duration = d.magnitude() * speed;
  if (velmar::VelmarObject::IsNull(rotateObj.Get())) return;
  // The turn starts from where the object stands now, not from legFrom, and ignores height so that
  // the unit stays upright.
  const velmar::Vector3 here = value();
  const velmar::Vector3 dir{legTo.x - here.x, 0, legTo.z - here.z};
  // A zero vector has no direction to look along, so the present facing is kept.
  if (dir.sqrMagnitude() == 0) return;
  const float angle = velmar::Vector3::Angle(rotateObj->transform()->forward(), dir);
  TweenRotation* turn = TweenRotation::Begin(rotateObj.Get(), angle / kTurnRate, velmar::Quaternion::LookRotation(dir));
  if (turn) turn->quaternionLerp = true;
}

void TweenPath::OnUpdate(float f, bool isFinished) {
  velmar::Vector3 p = from * (1.0f - f) + to * f;
  if (jumpHeight != 0) {
    // A parabola over the leg: 0 at both ends, jumpHeight at f = 0.5 and three quarters of it at f
    // = 0.25. The finishing frame forces 0 so that the unit lands.
    const float hop = isFinished ? 0.0f : (1.0f - f) * jumpHeight * 4.0f * f;
    if (!velmar::VelmarObject::IsNull(rotateObj.Get())) {
      rotateObj->transform()->SetLocalPosition({0, hop, 0});
    } else {
      p.y = hop;
    }
  }
  if (isFinished) {
    // index names the waypoint being walked to, so a path of three runs legs 0, 1 and 2 and ends
    // with index 3.
    index += 1;
    if (index < static_cast<int32_t>(path.size())) {
      from = to;
      to = path[static_cast<size_t>(index)];
      UpdateDirection(from, to);
      SetTweenFactor(0);
      // Enabled again before the base class looks: the walk goes on and nothing is notified yet.
      SetEnabled(true);
    } else if (!path.empty()) {
      p = path.back();
    }
  }
  if (!doubleYScale) {
    velmar::NavMeshHit hit;
    // When no mesh point lies within the snap distance, p stays as blended.
    if (velmar::NavMesh::SamplePosition(p, hit, kNavSnapDistance, velmar::NavMesh::AllAreas)) p = hit.position;
  }
  SetValue(p);
  if (!isFinished && onApproach && approachDistanceInWorld > 0) {
    const float dx = p.x - destXInPixel;
    const float dz = p.z - destYInPixel;
    const float r = std::sqrt(dx * dx + dz * dz);
    if (r <= approachDistanceInWorld) {
      // Moved out and cleared before the call, so the callback can set a new onApproach without it
      // being wiped afterwards.
      const std::function<void(float)> callback = std::move(onApproach);
      onApproach = nullptr;
      callback(r);
    }
  }
}

TweenPath* TweenPath::Begin(velmar::SceneObject* moveObj, velmar::SceneObject* rotateObj, float speed,
                            std::vector<velmar::Vector3> path, float jumpHeight, float delay,
                            float approachDistanceInWorld) {
  // Speed only fills the duration slot here; UpdateDirection replaces it with the first leg's real
  // duration when there is a path.
  TweenPath* comp = UITweener::Begin<TweenPath>(moveObj, speed);
  if (!comp) return nullptr;
  comp->index = 0;
  comp->from = comp->value();
  comp->to = comp->from;
  comp->rotateObj = velmar::Ref<velmar::SceneObject>(rotateObj);
  // Must be set, like rotateObj, before UpdateDirection below reads it.
  comp->speed = speed;
  comp->path = std::move(path);
  comp->jumpHeight = jumpHeight;
  comp->delay = delay;
  comp->approachDistanceInWorld = approachDistanceInWorld;
  if (!comp->path.empty()) {
    comp->destXInPixel = comp->path.back().x;
    comp->destYInPixel = comp->path.back().z;
    comp->to = comp->path.front();
    comp->UpdateDirection(comp->from, comp->to);
  }
  if (speed <= 0 || comp->path.empty()) {
    // An empty path has no leg: from = to = where the object is, so it stays there.
    comp->index = static_cast<int32_t>(comp->path.size());
    comp->Sample(1, true);
    comp->SetEnabled(false);
  }
  return comp;
}

}  // namespace game
