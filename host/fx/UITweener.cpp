#include "host/fx/UITweener.h"

#include <cmath>

#include "engine/core/MathUtil.h"
#include "engine/loop/Time.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/FieldTable.h"

// Templates name the easing and the style as scripts do. Only this file reads or writes these fields.
template <>
struct velmar::EnumNames<game::UITweener::Method> {
  using M = game::UITweener::Method;
  static constexpr std::pair<M, const char*> values[] = {
      {M::Linear, "Linear"},       {M::EaseIn, "EaseIn"},     {M::EaseOut, "EaseOut"},
      {M::EaseInOut, "EaseInOut"}, {M::BounceIn, "BounceIn"}, {M::BounceOut, "BounceOut"},
  };
};

template <>
struct velmar::EnumNames<game::UITweener::Style> {
  using S = game::UITweener::Style;
  static constexpr std::pair<S, const char*> values[] = {{S::Once, "Once"}, {S::Loop, "Loop"}, {S::PingPong, "PingPong"}};
};

namespace game {

namespace {

// Single precision on purpose: the eased values are the ones the game's tweens always produced.
constexpr float kHalfPi = 1.5707964f;
constexpr float kTwoPi = 6.2831855f;

}  // namespace

void UITweener::DeclareFields(velmar::FieldTable& t) {
  t.Add("method", &UITweener::method);
  t.Add("style", &UITweener::style);
  t.Add("delay", &UITweener::delay);
  t.Add("duration", &UITweener::duration);
  t.Add("eventReceiver", &UITweener::eventReceiver);
  t.Add("callWhenFinished", &UITweener::callWhenFinished);
}

float UITweener::amountPerDelta() {
  if (mDuration != duration) {
    mDuration = duration;
    const float magnitude = duration > 0 ? 1.0f / duration : 1000.0f;
    mAmountPerDelta = mAmountPerDelta < 0 ? -magnitude : magnitude;
  }
  return mAmountPerDelta;
}

void UITweener::SetTweenFactor(float f) noexcept { mFactor = velmar::Mathf::Clamp01(f); }

AnimationOrTween::Direction UITweener::direction() {
  return amountPerDelta() < 0 ? AnimationOrTween::Direction::Reverse : AnimationOrTween::Direction::Forward;
}

float UITweener::Bounce(float v) noexcept {
  // The first segment's 7.5685 (not 7.5625) is what the game's bounce has always used: it makes the first
  // hop end a little above 1 at v = 0.363636 instead of touching 1.
  if (v < 0.363636f) return 7.5685f * v * v;
  if (v < 0.727272f) {
    v -= 0.545454f;
    return 7.5625f * v * v + 0.75f;
  }
  if (v < 0.90909f) {
    v -= 0.818181f;
    return 7.5625f * v * v + 0.9375f;
  }
  v -= 0.9545454f;
  return 7.5625f * v * v + 0.984375f;
}

float UITweener::Ease(Method m, float v) noexcept {
  switch (m) {
    case Method::Linear:
      return v;
    case Method::EaseIn:
      return 1.0f - std::sin((1.0f - v) * kHalfPi);
    case Method::EaseOut:
      return std::sin(v * kHalfPi);
    case Method::EaseInOut:
      return v - std::sin(v * kTwoPi) / kTwoPi;
    case Method::BounceIn:
      return Bounce(v);
    case Method::BounceOut:
      return 1.0f - Bounce(1.0f - v);
  }
  return v;
}

void UITweener::Sample(float factor, bool isFinished) {
  float v = Ease(method, velmar::Mathf::Clamp01(factor));
  if (animationCurve) v = animationCurve->Evaluate(v);
  OnUpdate(v, isFinished);
}

void UITweener::Update() {
  const float t = velmar::Time::time();
  if (!mStarted) {
    mStarted = true;
    mStartTime = t + delay;
  }
  if (t < mStartTime) return;

  mFactor += velmar::Time::deltaTime() * amountPerDelta();

  if (style == Style::Loop) {
    if (mFactor > 1) mFactor -= std::floor(mFactor);
  } else if (style == Style::PingPong) {
    if (mFactor > 1) {
      mFactor = 1 - (mFactor - std::floor(mFactor));
      mAmountPerDelta = -mAmountPerDelta;
    } else if (mFactor < 0) {
      mFactor = -mFactor;
      mFactor -= std::floor(mFactor);
      mAmountPerDelta = -mAmountPerDelta;
    }
  }

  if (style == Style::Once && (duration == 0 || mFactor > 1 || mFactor < 0)) {
    Finish();
    return;
  }
  Sample(mFactor, false);
}

void UITweener::Finish() {
  // Keeps this tweener alive through callbacks that may destroy its object.
  const velmar::Ref<UITweener> self(this);
  SetEnabled(false);
  mFactor = velmar::Mathf::Clamp01(mFactor);
  Sample(mFactor, true);
  // A subclass that went on by itself (the next leg of a path) enabled itself again: no finish yet.
  if (enabled() || current.Get() == this) return;
  const velmar::Ref<UITweener> before = current;
  current = self;
  if (onFinished) {
    // Cleared first: the callback may Begin this tween again and set a callback for the new run.
    const std::function<void()> callback = std::move(onFinished);
    onFinished = nullptr;
    callback();
  }
  if (!velmar::VelmarObject::IsNull(eventReceiver.Get()) && !callWhenFinished.empty()) {
    // Every component of the receiver whose class lets Invoke call that method receives it; a receiver
    // without one is no error. The tweener is `current` while it runs.
    const std::vector<velmar::Ref<velmar::Component>> comps = eventReceiver->components();
    for (const auto& c : comps) {
      if (velmar::VelmarObject::IsNull(c.Get())) continue;
      if (const auto* call = c->GetType().FindInvokable(callWhenFinished)) (*call)(*c);
    }
  }
  current = before;
}

void UITweener::OnDisable() { mStarted = false; }

void UITweener::Play(bool forward) {
  mAmountPerDelta = std::abs(amountPerDelta());
  if (!forward) mAmountPerDelta = -mAmountPerDelta;
  SetEnabled(true);
  Update();
}

void UITweener::ResetToBeginning() {
  mStarted = false;
  mFactor = amountPerDelta() < 0 ? 1.0f : 0.0f;
  Sample(mFactor, false);
}

void UITweener::Toggle() {
  if (mFactor > 0) {
    mAmountPerDelta = -amountPerDelta();
  } else {
    mAmountPerDelta = std::abs(amountPerDelta());
  }
  SetEnabled(true);
}

void UITweener::Reset(float newDuration) {
  mStarted = false;
  duration = newDuration;
  mFactor = 0;
  mAmountPerDelta = std::abs(amountPerDelta());
  style = Style::Once;
  eventReceiver = nullptr;
  callWhenFinished.clear();
  SetEnabled(true);
}

}  // namespace game
