#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/particles/ParticleFieldCodecs.h"
#include "engine/scene/FieldRegistry.h"
#include "engine/scene/FieldTable.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace velmar {

namespace {

// Systems on objects, in the order they were attached; removal leaves a hole that the next step squeezes.
struct SystemRegistry {
  std::vector<ParticleSystem*> list;
  size_t holes = 0;
};

SystemRegistry& Registry() {
  static SystemRegistry r;
  return r;
}

// Seeds handed to systems that pick their own: different for each play, the same from run to run, so that
// a virtual-clock run draws the same picture every time.
uint32_t NextAutoSeed() {
  static uint32_t next = 0x9e3779b9u;
  next = next * 1664525u + 1013904223u;
  return next ? next : 1u;
}

constexpr float kGravity = 9.81f;
// Cycles of a looping system emitted at most in one step; see Step.
constexpr float kCatchUpCycles = 1000;

// Adds `amount` particles' worth to `carry` and takes the whole ones out: the births of a span, the fraction
// left for the next. Births beyond what the system may hold at once are dropped, as the cap would drop them
// anyway, so that a huge rate (or a trail's object jumping across the map) costs no more than a full system.
int64_t TakeWhole(float& carry, double amount, int32_t cap) {
  const double total = static_cast<double>(carry) + (std::isfinite(amount) && amount > 0 ? amount : 0.0);
  const double whole = std::floor(total + 1e-5);
  carry = static_cast<float>(std::max(0.0, total - whole));
  return static_cast<int64_t>(std::min(whole, static_cast<double>(std::max(0, cap))));
}

}  // namespace

float MinMaxCurve::Evaluate(float t, float random) const noexcept {
  switch (mode) {
    case ParticleSystemCurveMode::Constant:
      return constantMax;
    case ParticleSystemCurveMode::TwoConstants:
      return constantMin + (constantMax - constantMin) * random;
    case ParticleSystemCurveMode::Curve:
      return (curveMax ? curveMax->Evaluate(t) : 0.0f) * curveMultiplier;
    case ParticleSystemCurveMode::TwoCurves: {
      const float a = curveMin ? curveMin->Evaluate(t) : 0.0f;
      const float b = curveMax ? curveMax->Evaluate(t) : 0.0f;
      return (a + (b - a) * random) * curveMultiplier;
    }
  }
  return constantMax;
}

Color MinMaxGradient::Evaluate(float random) const noexcept {
  if (!twoColors) return colorMax;
  return Color::Lerp(colorMin, colorMax, random);
}

void ParticleBurst::DeclareFields(BasicFieldTable<ParticleBurst>& t) {
  t.Add("time", &ParticleBurst::time);
  t.Add("minCount", &ParticleBurst::minCount);
  t.Add("maxCount", &ParticleBurst::maxCount);
  t.Add("cycleCount", &ParticleBurst::cycleCount);
  t.Add("repeatInterval", &ParticleBurst::repeatInterval);
}

void ParticleSystem::MainModule::DeclareFields(BasicFieldTable<MainModule>& t) {
  using M = MainModule;
  t.Add("duration", &M::duration);
  t.Add("loop", &M::loop);
  t.Add("prewarm", &M::prewarm);
  t.Add("startDelay", &M::startDelay);
  t.Add("startLifetime", &M::startLifetime);
  t.Add("startSpeed", &M::startSpeed);
  t.Add("startSize3D", &M::startSize3D);
  t.Add("startSize", &M::startSize);
  t.Add("startSizeY", &M::startSizeY);
  t.Add("startSizeZ", &M::startSizeZ);
  t.Add("startRotation3D", &M::startRotation3D);
  t.Add("startRotationX", &M::startRotationX);
  t.Add("startRotationY", &M::startRotationY);
  t.Add("startRotation", &M::startRotation);
  t.Add("startColor", &M::startColor);
  t.Add("gravityModifier", &M::gravityModifier);
  t.Add("simulationSpace", &M::simulationSpace);
  t.Add("simulationSpeed", &M::simulationSpeed);
  t.Add("useUnscaledTime", &M::useUnscaledTime);
  t.Add("scalingMode", &M::scalingMode);
  t.Add("playOnAwake", &M::playOnAwake);
  t.Add("maxParticles", &M::maxParticles);
}

void ParticleSystem::EmissionModule::DeclareFields(BasicFieldTable<EmissionModule>& t) {
  t.Add("enabled", &EmissionModule::enabled);
  t.Add("rateOverTime", &EmissionModule::rateOverTime);
  t.Add("rateOverDistance", &EmissionModule::rateOverDistance);
  t.Add("bursts", &EmissionModule::bursts);
}

void ParticleSystem::ShapeModule::DeclareFields(BasicFieldTable<ShapeModule>& t) {
  t.Add("enabled", &ShapeModule::enabled);
  t.Add("angle", &ShapeModule::angle);
  t.Add("radius", &ShapeModule::radius);
}

void ParticleSystem::LifetimeModule::DeclareFields(BasicFieldTable<LifetimeModule>& t) {
  t.Add("enabled", &LifetimeModule::enabled);
  t.Add("endAlpha", &LifetimeModule::endAlpha);
  t.Add("endSize", &LifetimeModule::endSize);
}

void ParticleSystem::DeclareFields(FieldTable& t) {
  t.Add("main", &ParticleSystem::main_);
  t.Add("emission", &ParticleSystem::emission_);
  t.Add("shape", &ParticleSystem::shape_);
  t.Add("overLifetime", &ParticleSystem::overLifetime_);
  t.Add("useAutoRandomSeed", &ParticleSystem::useAutoRandomSeed_);
  t.Add("randomSeed", &ParticleSystem::seed_);
}

ParticleSystem::~ParticleSystem() { Unregister(); }

void ParticleSystem::OnAttached() {
  if (registered_) return;
  slot_ = Registry().list.size();
  Registry().list.push_back(this);
  registered_ = true;
}

void ParticleSystem::OnBeforeDestroy() { Unregister(); }

void ParticleSystem::Unregister() noexcept {
  if (!registered_) return;
  SystemRegistry& r = Registry();
  r.list[slot_] = nullptr;
  ++r.holes;
  registered_ = false;
}

void ParticleSystem::OnActiveChanged() {
  SceneObject* o = sceneObject();
  if (o && o->activeInHierarchy() && !IsDestroyed()) {
    awakePending_ = true;
    return;
  }
  // A deactivated system keeps nothing: shown again, it starts over (if it plays on awake).
  playing_ = paused_ = emitting_ = false;
  particles_.clear();
}

std::vector<ParticleSystem*> ParticleSystem::Tree(bool withChildren) const {
  std::vector<ParticleSystem*> out{const_cast<ParticleSystem*>(this)};
  if (!withChildren || !sceneObject()) return out;
  // Depth first, in child order: the order the engine of this kind plays children in.
  std::vector<Transform*> stack;
  Transform* root = transform();
  for (int32_t i = root->childCount() - 1; i >= 0; --i) stack.push_back(root->GetChild(i));
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    if (!t) continue;
    for (Component* c : t->sceneObject()->GetComponents(ParticleSystem::StaticType())) {
      if (!c->IsDestroyed()) out.push_back(static_cast<ParticleSystem*>(c));
    }
    for (int32_t i = t->childCount() - 1; i >= 0; --i) stack.push_back(t->GetChild(i));
  }
  return out;
}

float ParticleSystem::Random01() noexcept {
  // xorshift32: cheap, and the same sequence for the same seed on every platform.
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  return static_cast<float>(rng_ >> 8) * (1.0f / 16777216.0f);
}

void ParticleSystem::Play(bool withChildren) {
  for (ParticleSystem* p : Tree(withChildren)) {
    ParticleSystem& s = *p;
    s.awakePending_ = false;
    if (s.paused_) {
      s.paused_ = false;
      continue;
    }
    if (s.playing_ && s.emitting_) continue;
    if (s.useAutoRandomSeed_) s.seed_ = NextAutoSeed();
    s.rng_ = s.seed_ ? s.seed_ : 1u;
    s.playing_ = s.emitting_ = true;
    s.time_ = 0;
    s.rateCarry_ = s.distanceCarry_ = 0;
    s.hasLastPosition_ = false;
    s.burstCycles_.assign(s.emission_.bursts.size(), 0);
    s.delayLeft_ = std::max(0.0f, s.main_.startDelay.Evaluate(0, s.Random01()));
    if (s.main_.prewarm && s.main_.loop && s.main_.duration > 0) {
      const float delay = s.delayLeft_;
      s.delayLeft_ = 0;
      s.Step(s.main_.duration / std::max(1e-6f, s.main_.simulationSpeed));
      s.delayLeft_ = delay;
    }
  }
}

void ParticleSystem::Stop(bool withChildren) { Stop(withChildren, ParticleSystemStopBehavior::StopEmitting); }

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
  for (ParticleSystem* s : Tree(withChildren)) {
    s->awakePending_ = false;
    s->playing_ = s->paused_ = s->emitting_ = false;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) s->particles_.clear();
  }
}

void ParticleSystem::Pause(bool withChildren) {
  for (ParticleSystem* s : Tree(withChildren)) {
    s->awakePending_ = false;
    if (s->playing_ || !s->particles_.empty()) s->paused_ = true;
  }
}

void ParticleSystem::Clear(bool withChildren) {
  for (ParticleSystem* s : Tree(withChildren)) s->particles_.clear();
}

void ParticleSystem::Emit(int32_t count) {
  const float tn = main_.duration > 0 ? time_ / main_.duration : 0;
  for (int32_t i = 0; i < count && !full(); ++i) EmitOne(tn, 0);
}

void ParticleSystem::Simulate(float seconds, bool withChildren, bool restart) {
  for (ParticleSystem* p : Tree(withChildren)) {
    ParticleSystem& s = *p;
    if (restart) {
      s.particles_.clear();
      s.playing_ = s.paused_ = false;
      s.Play(false);
    } else if (!s.playing_) {
      s.Play(false);
    }
    s.paused_ = false;
    s.Step(seconds);
    s.paused_ = true;  // a simulated system stays where it was put, as the engine of this kind does
  }
}

bool ParticleSystem::IsAlive(bool withChildren) const {
  for (const ParticleSystem* s : Tree(withChildren)) {
    if (s->emitting_ || !s->particles_.empty()) return true;
  }
  return false;
}

bool ParticleSystem::full() const noexcept {
  return static_cast<int64_t>(particles_.size()) >= std::max(0, main_.maxParticles);
}

void ParticleSystem::EmitOne(float cycleT, float ageAlready) {
  if (full()) return;
  Transform* tr = transform();
  if (!tr) return;
  Particle p;
  p.randomSeed = rng_;
  p.startLifetime = main_.startLifetime.Evaluate(cycleT, Random01());
  if (!(p.startLifetime > 0)) return;
  if (ageAlready >= p.startLifetime) return;  // born and gone within the same step
  p.remainingLifetime = p.startLifetime;

  // The shape: a point on a disc about the z axis, heading outward by up to `angle` toward its rim.
  Vector3 pos{}, dir{0, 0, 1};
  if (shape_.enabled) {
    const float f = std::sqrt(Random01());
    const float phi = 2.0f * std::numbers::pi_v<float> * Random01();
    const float theta = std::clamp(shape_.angle, 0.0f, 90.0f) * (std::numbers::pi_v<float> / 180.0f) * f;
    pos = {std::cos(phi) * shape_.radius * f, std::sin(phi) * shape_.radius * f, 0};
    dir = {std::cos(phi) * std::sin(theta), std::sin(phi) * std::sin(theta), std::cos(theta)};
  }
  // What the object's scale scales: Hierarchy the whole system by the world scale, Local by its own scale
  // only, Shape only where particles start.
  Vector3 scale{1, 1, 1}, shapeScale{1, 1, 1};
  switch (main_.scalingMode) {
    case ParticleSystemScalingMode::Hierarchy:
      scale = shapeScale = tr->lossyScale();
      break;
    case ParticleSystemScalingMode::Local:
      scale = shapeScale = tr->localScale();
      break;
    case ParticleSystemScalingMode::Shape:
      shapeScale = tr->lossyScale();
      break;
  }
  pos = {pos.x * shapeScale.x, pos.y * shapeScale.y, pos.z * shapeScale.z};
  const float speed = main_.startSpeed.Evaluate(cycleT, Random01());
  Vector3 vel = dir * speed;
  vel = {vel.x * scale.x, vel.y * scale.y, vel.z * scale.z};
  if (main_.simulationSpace == ParticleSystemSimulationSpace::World) {
    const Quaternion rot = tr->rotation();
    pos = tr->position() + rot * pos;
    vel = rot * vel;
  }

  const float sizeScale = std::abs(scale.x);
  const float sx = main_.startSize.Evaluate(cycleT, Random01());
  if (main_.startSize3D) {
    p.startSize3D =
        Vector3{sx, main_.startSizeY.Evaluate(cycleT, Random01()), main_.startSizeZ.Evaluate(cycleT, Random01())} *
        sizeScale;
  } else {
    p.startSize3D = Vector3{sx, sx, sx} * sizeScale;
  }
  if (main_.startRotation3D) {
    const float rx = main_.startRotationX.Evaluate(cycleT, Random01());
    const float ry = main_.startRotationY.Evaluate(cycleT, Random01());
    p.rotation3D = {rx, ry, main_.startRotation.Evaluate(cycleT, Random01())};
  } else {
    p.rotation3D = {0, 0, main_.startRotation.Evaluate(cycleT, Random01())};
  }
  p.startColor = main_.startColor.Evaluate(Random01());
  p.position = pos;
  p.velocity = vel;
  if (ageAlready > 0) {
    // Born during the step, not at its end: it has lived part of it already.
    p.remainingLifetime -= ageAlready;
    p.position = p.position + p.velocity * ageAlready;
  }
  particles_.push_back(p);
}

void ParticleSystem::EmitBetween(float from, float to, float stepEnd) {
  const float duration = main_.duration;
  const float tn = duration > 0 ? from / duration : 0;
  if (emission_.enabled) {
    const float rate = std::max(0.0f, emission_.rateOverTime.Evaluate(tn, 0.5f));
    if (rate > 0) {
      // The k-th particle of the span is born where the running count crosses k.
      const float before = rateCarry_;
      const int64_t n = TakeWhole(rateCarry_, static_cast<double>(rate) * (to - from), main_.maxParticles);
      for (int64_t k = 1; k <= n && !full(); ++k) {
        const float born = from + (static_cast<float>(k) - before) / rate;
        EmitOne(tn, std::max(0.0f, stepEnd - born));
      }
    }
    for (size_t i = 0; i < emission_.bursts.size() && i < burstCycles_.size(); ++i) {
      const ParticleBurst& b = emission_.bursts[i];
      for (;;) {
        const int32_t done = burstCycles_[i];
        if (b.cycleCount > 0 && done >= b.cycleCount) break;
        const float at = b.time + static_cast<float>(done) * std::max(1e-4f, b.repeatInterval);
        if (at >= duration && done > 0) break;
        if (at >= to || at < from - 1e-6f) {
          if (at < from - 1e-6f) {
            ++burstCycles_[i];  // passed while the system was not stepped through it (a jump of time)
            continue;
          }
          break;
        }
        const int32_t lo = std::min(b.minCount, b.maxCount), hi = std::max(b.minCount, b.maxCount);
        const int32_t count =
            std::min(hi, lo + static_cast<int32_t>(std::floor(Random01() * static_cast<float>(hi - lo + 1))));
        for (int32_t k = 0; k < count && !full(); ++k) EmitOne(tn, std::max(0.0f, stepEnd - at));
        ++burstCycles_[i];
      }
    }
  }
}

void ParticleSystem::Step(float dt) {
  if (paused_ || IsDestroyed() || !sceneObject()) return;
  dt *= main_.simulationSpeed;
  if (!(dt > 0)) return;

  // Age and move the living.
  if (!particles_.empty()) {
    const float tn = main_.duration > 0 ? time_ / main_.duration : 0;
    Vector3 gravity = Vector3{0, -kGravity, 0} * main_.gravityModifier.Evaluate(tn, 0.5f);
    if (main_.simulationSpace != ParticleSystemSimulationSpace::World && transform()) {
      gravity = Quaternion::Inverse(transform()->rotation()) * gravity;
    }
    for (Particle& p : particles_) {
      p.remainingLifetime -= dt;
      p.velocity = p.velocity + gravity * dt;
      p.position = p.position + p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0; });
  }

  // Emit the newborn of this step.
  if (playing_ && emitting_) {
    float left = dt;
    if (delayLeft_ > 0) {
      const float used = std::min(delayLeft_, left);
      delayLeft_ -= used;
      left -= used;
    }
    const float duration = std::max(1e-4f, main_.duration);
    float stepClock = dt - left;  // where in the step the span begins
    if (main_.loop && left > kCatchUpCycles * duration) {
      // A long jump of time (Simulate, a stalled frame): what was born more than this many cycles before the
      // step's end is long dead, so only the last cycles are emitted.
      const float skipped = std::floor(left / duration) - kCatchUpCycles;
      left -= skipped * duration;
      stepClock += skipped * duration;
    }
    while (left > 0 && emitting_) {
      const float span = std::min(left, duration - time_);
      EmitBetween(time_, time_ + span, time_ + (dt - stepClock));
      time_ += span;
      left -= span;
      stepClock += span;
      if (time_ >= duration - 1e-6f) {
        if (main_.loop) {
          time_ = 0;
          std::fill(burstCycles_.begin(), burstCycles_.end(), 0);
        } else {
          time_ = duration;
          emitting_ = false;
        }
      }
    }
    // Trails: particles for the way the object went, spread along it.
    if (emitting_ && emission_.enabled && transform()) {
      const Vector3 now = transform()->position();
      const float rate = std::max(0.0f, emission_.rateOverDistance.Evaluate(time_ / duration, 0.5f));
      if (hasLastPosition_ && rate > 0) {
        const float moved = Vector3::Distance(lastPosition_, now);
        const float before = distanceCarry_;
        const int64_t n = TakeWhole(distanceCarry_, static_cast<double>(rate) * moved, main_.maxParticles);
        for (int64_t k = 1; k <= n && !full(); ++k) {
          const float along = (static_cast<float>(k) - before) / rate / std::max(moved, 1e-6f);
          const size_t at = particles_.size();
          EmitOne(time_ / duration, (1.0f - along) * dt);
          if (particles_.size() > at && main_.simulationSpace == ParticleSystemSimulationSpace::World) {
            // Start where the object was then, not where it is now.
            particles_.back().position = particles_.back().position + (lastPosition_ - now) * (1.0f - along);
          }
        }
      }
      lastPosition_ = now;
      hasLastPosition_ = true;
    }
  }
  // A finished one-shot system is stopped once its last particle is gone.
  if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::SimulateAll(float deltaTime, float unscaledDeltaTime) {
  SystemRegistry& r = Registry();
  if (r.holes > 0) {
    size_t out = 0;
    for (ParticleSystem* p : r.list) {
      if (!p) continue;
      p->slot_ = out;
      r.list[out++] = p;
    }
    r.list.resize(out);
    r.holes = 0;
  }
  // Systems created while stepping wait for the next frame.
  const size_t n = r.list.size();
  for (size_t i = 0; i < n; ++i) {
    ParticleSystem* s = r.list[i];
    if (!s || s->IsDestroyed() || !s->sceneObject() || !s->sceneObject()->activeInHierarchy()) continue;
    Ref<ParticleSystem> keep(s);
    if (s->awakePending_) {
      s->awakePending_ = false;
      if (s->main_.playOnAwake && !s->playing_) s->Play(false);
    }
    s->Step(s->main_.useUnscaledTime ? unscaledDeltaTime : deltaTime);
  }
}

}  // namespace velmar
