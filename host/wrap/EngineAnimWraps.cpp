// The engine's animation curve and its keys.
#include "engine/anim/AnimationCurve.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Keyframe.h"
#include "host/script/ValueTypes.h"
#include "host/wrap/WrapCore.h"
#include "host/wrap/Wraps.h"

namespace game::wrap {

namespace {

using velmar::AnimationCurve;
using velmar::Keyframe;

using velmar::Animator;

// Without a layer the state plays on layer 0, so scripts must pass the layer to reach another one.
bool PlayOnBaseLayer(Animator& a, std::string_view state) { return a.Play(state, 0); }
bool PlayOnLayer(Animator& a, std::string_view state, int32_t layer) { return a.Play(state, layer); }
// Hands scripts the name as a copy instead of the engine's state record, so they never hold a
// pointer into the animator. When the layer has no current state the result is an empty string,
// not null.
std::string CurrentStateName(Animator& a, int32_t layer) {
  const Animator::StateInfo* info = a.GetCurrentAnimatorStateInfo(layer);
  return info ? info->name : std::string();
}

// The key arrives by value, so a script that edits its Keyframe afterwards does not change the
// curve; it has to add the key again.
int AddKeyframe(AnimationCurve& c, Keyframe k) { return c.AddKey(k); }
int AddTimeValue(AnimationCurve& c, float time, float value) { return c.AddKey(time, value); }

}  // namespace

void AnimationCurveWrap::Register(zyn_context* ctx) {
  // AddKey is one script name for two forms: one argument is a whole key, two are a time and a
  // value.
  ClassDef<AnimationCurve>("VelmarEngine", "AnimationCurve")
      .constructor<&New<AnimationCurve>>()
      .method<&AnimationCurve::Evaluate>("Evaluate")
      .method<&AddKeyframe, &AddTimeValue>("AddKey")
      .method<&AnimationCurve::RemoveKey>("RemoveKey")
      .readonly<&AnimationCurve::length>("length")
      .static_method<&AnimationCurve::Linear>("Linear")
      .static_method<&AnimationCurve::EaseInOut>("EaseInOut")
      .Register(ctx);
}

// States by name per layer; a layer's current state by name.
void AnimatorWrap::Register(zyn_context* ctx) {
  ClassDef<Animator>("VelmarEngine", "Animator", "VelmarEngine.Behaviour")
      .constructor<&New<Animator>>()
      .field<&Animator::speed>("speed")
      .readonly<&Animator::layerCount>("layerCount")
      .method<&PlayOnBaseLayer, &PlayOnLayer>("Play")
      .method<&CurrentStateName>("GetCurrentStateName")
      .method<&Animator::IsInState>("IsInState")
      .Register(ctx);
}

void KeyframeWrap::Register(zyn_context* ctx) {
  // Three constructors, told apart by their count of zero, two or four floats.
  ClassDef<Keyframe>("VelmarEngine", "Keyframe")
      .constructor<&New<Keyframe>, &New<Keyframe, float, float>, &New<Keyframe, float, float, float, float>>()
      .field<&Keyframe::time>("time")
      .field<&Keyframe::value>("value")
      .field<&Keyframe::inTangent>("inTangent")
      .field<&Keyframe::outTangent>("outTangent")
      .Register(ctx);
}

}  // namespace game::wrap
