// ParticleSystem: emits, moves and ages small camera-facing quads (sparks, dust, trails) from its object;
// a ParticleRenderer beside it draws them. The main settings (duration, looping, lifetime, speed, size,
// colour, rotation per axis, simulation space) are read when a particle is born, so changing them
// changes new particles only — what effects such as ParticleFollower rely on.
//
// The frame loop steps every system once per frame after LateUpdate (SimulateAll), with the scaled frame
// time: a system stepped twice in one frame by hand would age its particles twice.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector.h"
#include "engine/particles/ParticleEnums.h"
#include "engine/scene/Component.h"

namespace velmar {

class FieldTable;
template <typename S>
class BasicFieldTable;

/// A value picked per particle: one constant, a random one between two, or a curve (or a random point
/// between two curves) over the system's duration, times `curveMultiplier`.
struct MinMaxCurve {
  ParticleSystemCurveMode mode = ParticleSystemCurveMode::Constant;
  float constantMin = 0;
  float constantMax = 0;  ///< the constant of Constant mode
  float curveMultiplier = 1;
  Ref<AnimationCurve> curveMin;
  Ref<AnimationCurve> curveMax;  ///< the curve of Curve mode

  MinMaxCurve() = default;
  MinMaxCurve(float constant) : constantMax(constant) {}  // NOLINT: a number is a constant curve, as scripts write it
  MinMaxCurve(float min, float max) : mode(ParticleSystemCurveMode::TwoConstants), constantMin(min), constantMax(max) {}

  /// The constant of Constant mode (the upper one of TwoConstants).
  [[nodiscard]] float constant() const noexcept { return constantMax; }
  /// The value at `t` (0 … 1 of the system's duration) with `random` in 0 … 1 choosing between min and max.
  [[nodiscard]] float Evaluate(float t, float random) const noexcept;
};

/// A colour picked per particle: one colour, or a random one between two.
struct MinMaxGradient {
  bool twoColors = false;
  Color colorMin = Color::white();
  Color colorMax = Color::white();  ///< the colour of one-colour mode

  MinMaxGradient() = default;
  MinMaxGradient(Color c) : colorMax(c) {}  // NOLINT: a colour is a one-colour gradient
  MinMaxGradient(Color a, Color b) : twoColors(true), colorMin(a), colorMax(b) {}
  [[nodiscard]] Color color() const noexcept { return colorMax; }
  [[nodiscard]] Color Evaluate(float random) const noexcept;
};

/// A burst: `count` particles at `time` seconds into each cycle, `cycleCount` times `repeatInterval` apart
/// (0 cycles: every interval for as long as the system emits).
struct ParticleBurst {
  float time = 0;
  int32_t minCount = 30;
  int32_t maxCount = 30;
  int32_t cycleCount = 1;
  float repeatInterval = 0.01f;

  static void DeclareFields(BasicFieldTable<ParticleBurst>& t);
};

/// One live particle. Position and velocity are in the system's space (its object's for Local, the
/// world's for World); rotation is in radians per axis.
struct Particle {
  Vector3 position;
  Vector3 velocity;
  Vector3 rotation3D;
  Vector3 startSize3D{1, 1, 1};
  Color startColor = Color::white();
  float startLifetime = 1;
  float remainingLifetime = 1;
  uint32_t randomSeed = 0;

  [[nodiscard]] float age() const noexcept { return startLifetime - remainingLifetime; }
};

class ParticleSystem final : public Component {
  VELMAR_OBJECT(ParticleSystem, Component)

 public:
  /// The main settings, read for each particle as it is born.
  struct MainModule {
    float duration = 5;
    bool loop = true;
    bool prewarm = false;
    MinMaxCurve startDelay{0.0f};
    MinMaxCurve startLifetime{5.0f};
    MinMaxCurve startSpeed{5.0f};
    bool startSize3D = false;
    MinMaxCurve startSize{1.0f};  ///< also startSizeX
    MinMaxCurve startSizeY{1.0f};
    MinMaxCurve startSizeZ{1.0f};
    bool startRotation3D = false;
    MinMaxCurve startRotationX{0.0f};
    MinMaxCurve startRotationY{0.0f};
    MinMaxCurve startRotation{0.0f};  ///< about z: the only one unless startRotation3D
    MinMaxGradient startColor;
    MinMaxCurve gravityModifier{0.0f};
    ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
    float simulationSpeed = 1;
    bool useUnscaledTime = false;
    ParticleSystemScalingMode scalingMode = ParticleSystemScalingMode::Local;
    bool playOnAwake = true;
    int32_t maxParticles = 1000;

    /// startRotation about z, as the one-axis rotation is named.
    [[nodiscard]] MinMaxCurve& startRotationZ() noexcept { return startRotation; }
    static void DeclareFields(BasicFieldTable<MainModule>& t);
  };

  struct EmissionModule {
    bool enabled = true;
    MinMaxCurve rateOverTime{10.0f};
    /// Particles per world unit the system's object moves (World space trails).
    MinMaxCurve rateOverDistance{0.0f};
    std::vector<ParticleBurst> bursts;

    static void DeclareFields(BasicFieldTable<EmissionModule>& t);
  };

  /// Where particles start and which way they go: a cone about the object's z axis (angle 0: straight
  /// along z), from a disc of `radius`; disabled, from the object's origin along z.
  struct ShapeModule {
    bool enabled = true;
    float angle = 25;  ///< degrees
    float radius = 1;

    static void DeclareFields(BasicFieldTable<ShapeModule>& t);
  };

  /// Fading and shrinking over each particle's life, multiplying its start colour and size.
  struct LifetimeModule {
    bool enabled = false;
    float endAlpha = 0;  ///< alpha multiplier at the end of life, linearly from 1
    float endSize = 1;   ///< size multiplier at the end of life, linearly from 1

    static void DeclareFields(BasicFieldTable<LifetimeModule>& t);
  };

  static void DeclareFields(FieldTable& t);
  ~ParticleSystem() override;

  [[nodiscard]] MainModule& main() noexcept { return main_; }
  [[nodiscard]] const MainModule& main() const noexcept { return main_; }
  [[nodiscard]] EmissionModule& emission() noexcept { return emission_; }
  [[nodiscard]] ShapeModule& shape() noexcept { return shape_; }
  [[nodiscard]] LifetimeModule& overLifetime() noexcept { return overLifetime_; }
  [[nodiscard]] const LifetimeModule& overLifetime() const noexcept { return overLifetime_; }

  /// Starts emitting (from the start of the duration unless it was paused); `withChildren` also plays the
  /// systems of the child objects.
  void Play(bool withChildren = true);
  /// Stops emitting; StopEmittingAndClear also removes the live particles, StopEmitting lets them die.
  void Stop(bool withChildren = true);
  void Stop(bool withChildren, ParticleSystemStopBehavior behavior);
  /// Freezes the system (particles stay, nothing ages) until Play.
  void Pause(bool withChildren = true);
  /// Removes every live particle; emission goes on if playing.
  void Clear(bool withChildren = true);
  /// Emits `count` particles now (playing or not).
  void Emit(int32_t count);
  /// Advances the system by `seconds` as if that much time had passed (stopped systems too).
  void Simulate(float seconds, bool withChildren = true, bool restart = true);
  /// True while it emits or has live particles (`withChildren`: or a child system does).
  [[nodiscard]] bool IsAlive(bool withChildren = true) const;

  [[nodiscard]] bool isPlaying() const noexcept { return playing_ && !paused_; }
  [[nodiscard]] bool isEmitting() const noexcept { return playing_ && !paused_ && emitting_; }
  [[nodiscard]] bool isPaused() const noexcept { return paused_; }
  [[nodiscard]] bool isStopped() const noexcept { return !playing_ && !paused_ && particles_.empty(); }
  /// Seconds into the current cycle of the duration.
  [[nodiscard]] float time() const noexcept { return time_; }
  void SetTime(float t) noexcept { time_ = t; }
  [[nodiscard]] int32_t particleCount() const noexcept { return static_cast<int32_t>(particles_.size()); }
  /// The live particles, oldest first. Borrowed: valid until the system next steps.
  [[nodiscard]] const std::vector<Particle>& particles() const noexcept { return particles_; }
  [[nodiscard]] uint32_t randomSeed() const noexcept { return seed_; }
  /// Fixes the random sequence (tests, replays); turns the automatic seed off.
  void SetRandomSeed(uint32_t seed) noexcept { seed_ = seed, rng_ = seed ? seed : 1u, useAutoRandomSeed_ = false; }
  [[nodiscard]] bool useAutoRandomSeed() const noexcept { return useAutoRandomSeed_; }
  void SetUseAutoRandomSeed(bool on) noexcept { useAutoRandomSeed_ = on; }

  /// Steps this system by `dt` seconds of game time (the frame loop uses SimulateAll).
  void Step(float dt);
  /// Steps every system on an active object: the frame loop's call, once a frame after LateUpdate.
  static void SimulateAll(float deltaTime, float unscaledDeltaTime);

 protected:
  void OnAttached() override;
  void OnActiveChanged() override;
  void OnBeforeDestroy() override;

 private:
  /// This system, then (with `withChildren`) those of the objects below it.
  [[nodiscard]] std::vector<ParticleSystem*> Tree(bool withChildren) const;
  void EmitOne(float cycleT, float ageAlready);
  void EmitBetween(float from, float to, float dt);
  float Random01() noexcept;
  [[nodiscard]] bool full() const noexcept;
  void Unregister() noexcept;

  MainModule main_;
  EmissionModule emission_;
  ShapeModule shape_;
  LifetimeModule overLifetime_;
  std::vector<Particle> particles_;
  bool playing_ = false;
  bool paused_ = false;
  bool emitting_ = false;
  bool awakePending_ = true;  // playOnAwake has not been answered since the object became active
  float time_ = 0;            // seconds into the current cycle
  float delayLeft_ = 0;       // of startDelay, before the first cycle
  float rateCarry_ = 0;       // fractions of a particle carried to the next step
  float distanceCarry_ = 0;
  bool hasLastPosition_ = false;
  Vector3 lastPosition_;
  std::vector<int32_t> burstCycles_;  // cycles each burst fired so far
  bool useAutoRandomSeed_ = true;
  uint32_t seed_ = 0;
  uint32_t rng_ = 1;
  bool registered_ = false;
  size_t slot_ = 0;
};

}  // namespace velmar
