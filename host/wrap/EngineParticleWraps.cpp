// The particle classes of module VelmarEngine and their enumerations. Scripts set the main settings as plain
// numbers (a constant each, as the engine's older flat members take them); templates carry the rest.
#include "engine/particles/ParticleEnums.h"
#include "engine/particles/ParticleRenderer.h"
#include "engine/particles/ParticleSystem.h"
#include "host/wrap/WrapCore.h"
#include "host/wrap/Wraps.h"

namespace game::wrap {

namespace {

using velmar::MinMaxCurve;
using velmar::ParticleSystem;
using velmar::ParticleSystemStopBehavior;

// A curve read by scripts is its constant (the upper one of two); set, it becomes that one constant.
template <MinMaxCurve ParticleSystem::MainModule::*C>
float CurveGet(ParticleSystem& s) {
  // The brackets are needed: a member call binds tighter than .*, so without them constant() would
  // be applied to the member pointer C.
  return (s.main().*C).constant();
}
// Replaces the whole curve, so reading a setting and writing it back can change it: a range from 1
// to 3 reads as 3, and setting 3 leaves the constant 3 with the lower end gone.
template <MinMaxCurve ParticleSystem::MainModule::*C>
void CurveSet(ParticleSystem& s, float v) {
  s.main().*C = MinMaxCurve(v);
}
// The auto in the parameter lets one template serve members of different types, such as loop and
// simulationSpace. The plain auto return type gives a copy, not a reference into the settings.
template <auto ParticleSystem::MainModule::*F>
auto MainGet(ParticleSystem& s) {
  return s.main().*F;
}
// The type of v follows from the member. decltype of this expression is a reference, and
// remove_cvref_t strips it so that v is a plain value. The value is stored unchecked; settings
// with a limit have their own functions below.
template <auto ParticleSystem::MainModule::*F>
void MainSet(ParticleSystem& s, std::remove_cvref_t<decltype(s.main().*F)> v) {
  s.main().*F = v;
}

float Duration(ParticleSystem& s) { return s.main().duration; }
// Keeps the duration from falling below 0.05: 0 is stored as 0.05, while 2 stays 2.
void SetDuration(ParticleSystem& s, float v) { s.main().duration = v < 0.05f ? 0.05f : v; }
int32_t MaxParticles(ParticleSystem& s) { return s.main().maxParticles; }
// A negative limit becomes 0; there is no upper bound here.
void SetMaxParticles(ParticleSystem& s, int32_t v) { s.main().maxParticles = v < 0 ? 0 : v; }
velmar::Color StartColor(ParticleSystem& s) { return s.main().startColor.color(); }
// Puts a single colour in place of whatever gradient was set, much as CurveSet does with curves.
void SetStartColor(ParticleSystem& s, velmar::Color c) { s.main().startColor = velmar::MinMaxGradient(c); }
float EmissionRate(ParticleSystem& s) { return s.emission().rateOverTime.constant(); }
// A negative rate is stored as 0. As with CurveSet, the old curve is replaced by one constant.
void SetEmissionRate(ParticleSystem& s, float v) { s.emission().rateOverTime = MinMaxCurve(v < 0 ? 0 : v); }
bool EmissionEnabled(ParticleSystem& s) { return s.emission().enabled; }
void SetEmissionEnabled(ParticleSystem& s, bool on) { s.emission().enabled = on; }
// Seeds are set as unsigned 32-bit numbers, whose upper half does not fit an int32_t; int64_t
// shows 4294967295 as itself instead of -1.
int64_t RandomSeed(ParticleSystem& s) { return s.randomSeed(); }
// The cast keeps the low 32 bits: -1 becomes 4294967295 and 4294967296 becomes 0, so the seed read
// back may differ from the one given.
void SetRandomSeed(ParticleSystem& s, int64_t v) { s.SetRandomSeed(static_cast<uint32_t>(v)); }

// In these names the digit counts the script's arguments. Each shorter form leaves the rest to the
// engine's defaults, which would be lost if the engine function were registered by its address.
void Play0(ParticleSystem& s) { s.Play(); }
void Play1(ParticleSystem& s, bool children) { s.Play(children); }
void Stop0(ParticleSystem& s) { s.Stop(); }
void Stop1(ParticleSystem& s, bool children) { s.Stop(children); }
// The one form that lets a script choose the stop behaviour; Stop0 and Stop1 take the engine's
// default.
void Stop2(ParticleSystem& s, bool children, ParticleSystemStopBehavior b) { s.Stop(children, b); }
void Pause0(ParticleSystem& s) { s.Pause(); }
void Pause1(ParticleSystem& s, bool children) { s.Pause(children); }
void Clear0(ParticleSystem& s) { s.Clear(); }
void Clear1(ParticleSystem& s, bool children) { s.Clear(children); }
bool IsAlive0(ParticleSystem& s) { return s.IsAlive(); }
bool IsAlive1(ParticleSystem& s, bool children) { return s.IsAlive(children); }
// A negative count is refused with an exception, not raised to 0 as in SetMaxParticles. A count of
// 0 passes through to the engine.
void Emit1(ParticleSystem& s, int32_t count) {
  if (count < 0) throw std::invalid_argument("ParticleSystem.Emit: the count is negative");
  s.Emit(count);
}
void Simulate1(ParticleSystem& s, float t) { s.Simulate(t); }
void Simulate2(ParticleSystem& s, float t, bool children) { s.Simulate(t, children); }
// Only this form lets a script decide about restart; the two above leave it to the engine.
void Simulate3(ParticleSystem& s, float t, bool children, bool restart) { s.Simulate(t, children, restart); }

}  // namespace

void ParticleSystemWrap::Register(zyn_context* ctx) {
  using M = ParticleSystem::MainModule;
  // Most settings are members of the main module, reached through M. emissionRate and
  // enableEmission go to the emission module instead, though scripts see them side by side on the
  // system.
  ClassDef<ParticleSystem>("VelmarEngine", "ParticleSystem", "Component")
      .constructor<&New<ParticleSystem>>()
      .readonly<&ParticleSystem::isPlaying>("isPlaying")
      .readonly<&ParticleSystem::isEmitting>("isEmitting")
      .readonly<&ParticleSystem::isStopped>("isStopped")
      .readonly<&ParticleSystem::isPaused>("isPaused")
      .readonly<&ParticleSystem::particleCount>("particleCount")
      .property<&ParticleSystem::time, &ParticleSystem::SetTime>("time")
      .property<&Duration, &SetDuration>("duration")
      .property<&MainGet<&M::loop>, &MainSet<&M::loop>>("loop")
      .property<&MainGet<&M::playOnAwake>, &MainSet<&M::playOnAwake>>("playOnAwake")
      .property<&CurveGet<&M::startDelay>, &CurveSet<&M::startDelay>>("startDelay")
      .property<&CurveGet<&M::startLifetime>, &CurveSet<&M::startLifetime>>("startLifetime")
      .property<&CurveGet<&M::startSpeed>, &CurveSet<&M::startSpeed>>("startSpeed")
      .property<&CurveGet<&M::startSize>, &CurveSet<&M::startSize>>("startSize")
      .property<&MainGet<&M::startRotation3D>, &MainSet<&M::startRotation3D>>("startRotation3D")
      .property<&CurveGet<&M::startRotationX>, &CurveSet<&M::startRotationX>>("startRotationX")
      .property<&CurveGet<&M::startRotationY>, &CurveSet<&M::startRotationY>>("startRotationY")
      .property<&CurveGet<&M::startRotation>, &CurveSet<&M::startRotation>>("startRotation")
      .property<&StartColor, &SetStartColor>("startColor")
      .property<&CurveGet<&M::gravityModifier>, &CurveSet<&M::gravityModifier>>("gravityModifier")
      .property<&MainGet<&M::simulationSpace>, &MainSet<&M::simulationSpace>>("simulationSpace")
      .property<&MainGet<&M::simulationSpeed>, &MainSet<&M::simulationSpeed>>("simulationSpeed")
      .property<&MainGet<&M::scalingMode>, &MainSet<&M::scalingMode>>("scalingMode")
      .property<&MaxParticles, &SetMaxParticles>("maxParticles")
      .property<&EmissionRate, &SetEmissionRate>("emissionRate")
      .property<&EmissionEnabled, &SetEmissionEnabled>("enableEmission")
      .property<&ParticleSystem::useAutoRandomSeed, &ParticleSystem::SetUseAutoRandomSeed>("useAutoRandomSeed")
      .property<&RandomSeed, &SetRandomSeed>("randomSeed")
      .method<&Play0, &Play1>("Play")
      .method<&Stop0, &Stop1, &Stop2>("Stop")
      .method<&Pause0, &Pause1>("Pause")
      .method<&Clear0, &Clear1>("Clear")
      .method<&IsAlive0, &IsAlive1>("IsAlive")
      .method<&Emit1>("Emit")
      .method<&Simulate1, &Simulate2, &Simulate3>("Simulate")
      .Register(ctx);
}

// Both settings go through the renderer's own getters and setters, so unlike the main settings
// above they need no helper functions.
void ParticleRendererWrap::Register(zyn_context* ctx) {
  using velmar::ParticleRenderer;
  ClassDef<ParticleRenderer>("VelmarEngine", "ParticleRenderer", "Renderer")
      .constructor<&New<ParticleRenderer>>()
      .property<&ParticleRenderer::renderMode, &ParticleRenderer::SetRenderMode>("renderMode")
      .property<&ParticleRenderer::sortMode, &ParticleRenderer::SetSortMode>("sortMode")
      .Register(ctx);
}

// Straight from their EnumNames tables: the names templates use too.
void ParticleSystemSimulationSpaceEnum(zyn_context* ctx) {
  // No list is passed, in contrast to EngineEnums.cpp: a change to the type's table reaches
  // scripts without an edit here.
  RegisteEnum<velmar::ParticleSystemSimulationSpace>(ctx, "ParticleSystemSimulationSpace");
}
void ParticleSystemScalingModeEnum(zyn_context* ctx) {
  RegisteEnum<velmar::ParticleSystemScalingMode>(ctx, "ParticleSystemScalingMode");
}
// Gives scripts the names for the third argument of Stop.
void ParticleSystemStopBehaviorEnum(zyn_context* ctx) {
  RegisteEnum<velmar::ParticleSystemStopBehavior>(ctx, "ParticleSystemStopBehavior");
}
// The long name keeps this apart from the RenderMode of EngineEnums.cpp, which is a different
// enumeration.
void ParticleSystemRenderModeEnum(zyn_context* ctx) {
  RegisteEnum<velmar::ParticleSystemRenderMode>(ctx, "ParticleSystemRenderMode");
}
void ParticleSystemSortModeEnum(zyn_context* ctx) {
  RegisteEnum<velmar::ParticleSystemSortMode>(ctx, "ParticleSystemSortMode");
}
void ParticleSystemCurveModeEnum(zyn_context* ctx) {
  RegisteEnum<velmar::ParticleSystemCurveMode>(ctx, "ParticleSystemCurveMode");
}

}  // namespace game::wrap
