// The tweens of module Tween. The per-frame handlers belong to the frame loop and OnUpdate to the tween
// family itself; scripts steer a tween through Begin, its fields and Play / Toggle / Sample.
#include <vector>

#include "host/fx/SpecialAnimationPlayer.h"
#include "host/fx/TweenAlpha.h"
#include "host/fx/TweenColor.h"
#include "host/fx/TweenImageFillAmount.h"
#include "host/fx/TweenPath.h"
#include "host/fx/TweenPosition.h"
#include "host/fx/TweenRotation.h"
#include "host/fx/TweenScale.h"
#include "host/fx/TweenSkinAlpha.h"
#include "host/fx/TweenSlider.h"
#include "host/fx/TweenTarget.h"
#include "host/fx/UIButtonScale.h"
#include "host/fx/UITweener.h"
#include "host/wrap/WrapCore.h"
#include "host/wrap/Wraps.h"

// Publishes the tweens, two game components and the enums that go with them to scripts. UITweener
// carries the shared timing fields and playback calls, and each concrete tween names it as its
// base and adds its own end values and a static Begin. A script typically calls Begin with an
// object and a duration, receives the tween, adjusts its fields and steers it with the inherited
// calls. Small adapter functions separate overloads and turn null events into exceptions. The base
// has to be registered before the tweens that name it.
MORLUNE_DONOT_WRAP(game::UITweener, "Update", "OnDisable", "OnUpdate", "ResetStatics")
MORLUNE_DONOT_WRAP(game::UIButtonScale, "Start", "OnDisable", "BackLateCall")

namespace game::wrap {

namespace {

using velmar::Quaternion;
using velmar::SceneObject;
using velmar::Transform;
using velmar::Vector3;

// The flag reaches the tween unchanged; this is the one-argument form behind the script name Play.
void PlayForwardOrNot(UITweener& t, bool forward) { t.Play(forward); }
// Leaves the direction to the tween's own Play(), so a change of that default in the host carries
// over to scripts without an edit here.
void PlayDefault(UITweener& t) { t.Play(); }

// Omits worldSpace, so Begin applies its own default for it. Object and duration are passed on
// unchecked.
TweenPosition* PositionBegin3(SceneObject* go, float duration, Vector3 pos) {
  return TweenPosition::Begin(go, duration, pos);
}
// The form for scripts that choose the space themselves; it differs from PositionBegin3 in
// argument count, 4 against 3.
TweenPosition* PositionBegin4(SceneObject* go, float duration, Vector3 pos, bool worldSpace) {
  return TweenPosition::Begin(go, duration, pos, worldSpace);
}
// This and RotationBeginV both take 3 arguments, so only the type of the third, Quaternion or
// Vector3, separates the two script calls.
TweenRotation* RotationBeginQ(SceneObject* go, float duration, Quaternion rot) {
  return TweenRotation::Begin(go, duration, rot);
}
TweenRotation* RotationBeginV(SceneObject* go, float duration, Vector3 rot) {
  return TweenRotation::Begin(go, duration, rot);
}
// As with positions, the shorter form leaves the choice of space to the host function.
TweenTarget* TargetBegin3(SceneObject* go, float duration, Transform* target) {
  return TweenTarget::Begin(go, duration, target);
}
TweenTarget* TargetBegin4(SceneObject* go, float duration, Transform* target, bool worldSpace) {
  return TweenTarget::Begin(go, duration, target, worldSpace);
}

// The handler takes a reference while a script can pass null, so the pointer is tested before it
// is dereferenced and the script gets a NullReference instead.
void ButtonDown(UIButtonScale& s, velmar::PointerEventData* e) {
  if (!e) throw NullReference("the event is null");
  s.OnPointerDown(*e);
}
// Repeats the null test of ButtonDown, since a script may call either handler on its own.
void ButtonUp(UIButtonScale& s, velmar::PointerEventData* e) {
  if (!e) throw NullReference("the event is null");
  s.OnPointerUp(*e);
}

/// The members of every tween of one value: the target's current value, and the copies between it and the
/// ends (UITweener.h, CurrentValueCopies).
template <typename T>
void CurrentValueMembers(ClassDef<T>& c) {
  // The word template is required because the type of c depends on T; without it the < would be
  // parsed as a comparison. T must have all six members named here, otherwise the instantiation
  // fails to compile.
  c.template property<&T::value, &T::SetValue>("value")
      .template method<&T::SetStartToCurrentValue>("SetStartToCurrentValue")
      .template method<&T::SetEndToCurrentValue>("SetEndToCurrentValue")
      .template method<&T::SetCurrentValueToStart>("SetCurrentValueToStart")
      .template method<&T::SetCurrentValueToEnd>("SetCurrentValueToEnd");
}

}  // namespace

// No constructor is listed: scripts obtain concrete tweens, and this entry supplies what those
// inherit.
void UITweenerWrap::Register(zyn_context* ctx) {
  // mFactor and tweenFactor are separate routes: the field is written directly, the property goes
  // through SetTweenFactor, so any work done in that setter is skipped by writing the field.
  // Likewise mAmountPerDelta is writable while amountPerDelta is only a getter.
  ClassDef<UITweener>("Tween", "UITweener", "VelmarEngine.ScriptBehaviour")
      .static_property<&UITweener::current, &UITweener::current>("current")
      .field<&UITweener::method>("method")
      .field<&UITweener::style>("style")
      .field<&UITweener::delay>("delay")
      .field<&UITweener::duration>("duration")
      .field<&UITweener::onFinished>("onFinished")
      .field<&UITweener::eventReceiver>("eventReceiver")
      .field<&UITweener::callWhenFinished>("callWhenFinished")
      .field<&UITweener::mStarted>("mStarted")
      .field<&UITweener::mStartTime>("mStartTime")
      .field<&UITweener::mDuration>("mDuration")
      .field<&UITweener::mAmountPerDelta>("mAmountPerDelta")
      .field<&UITweener::mFactor>("mFactor")
      .field<&UITweener::animationCurve>("animationCurve")
      .readonly<&UITweener::amountPerDelta>("amountPerDelta")
      .property<&UITweener::tweenFactor, &UITweener::SetTweenFactor>("tweenFactor")
      .readonly<&UITweener::direction>("direction")
      .method<&PlayDefault, &PlayForwardOrNot>("Play")
      .method<&UITweener::PlayForward>("PlayForward")
      .method<&UITweener::PlayReverse>("PlayReverse")
      .method<&UITweener::ResetToBeginning>("ResetToBeginning")
      .method<&UITweener::Toggle>("Toggle")
      .method<&UITweener::Sample>("Sample")
      .Register(ctx);
}

// The pattern for a tween of one value: two ends, the shared value members added through with(),
// and a Begin that has a single form and so needs no adapter.
void TweenAlphaWrap::Register(zyn_context* ctx) {
  ClassDef<TweenAlpha>("Tween", "TweenAlpha", "Tween.UITweener")
      .constructor<&New<TweenAlpha>>()
      .field<&TweenAlpha::from>("from")
      .field<&TweenAlpha::to>("to")
      .with(CurrentValueMembers<TweenAlpha>)
      .static_method<&TweenAlpha::Begin>("Begin")
      .Register(ctx);
}

// Offers the same script names as TweenAlpha but binds its own type and Begin, so the two are not
// interchangeable.
void TweenSkinAlphaWrap::Register(zyn_context* ctx) {
  ClassDef<TweenSkinAlpha>("Tween", "TweenSkinAlpha", "Tween.UITweener")
      .constructor<&New<TweenSkinAlpha>>()
      .field<&TweenSkinAlpha::from>("from")
      .field<&TweenSkinAlpha::to>("to")
      .with(CurrentValueMembers<TweenSkinAlpha>)
      .static_method<&TweenSkinAlpha::Begin>("Begin")
      .Register(ctx);
}

void TweenColorWrap::Register(zyn_context* ctx) {
  ClassDef<TweenColor>("Tween", "TweenColor", "Tween.UITweener")
      .constructor<&New<TweenColor>>()
      .field<&TweenColor::from>("from")
      .field<&TweenColor::to>("to")
      .with(CurrentValueMembers<TweenColor>)
      .static_method<&TweenColor::Begin>("Begin")
      .Register(ctx);
}

// Skips CurrentValueMembers and binds value alone, so scripts find no copy calls between the value
// and the ends on this tween.
void TweenPathWrap::Register(zyn_context* ctx) {
  // Some names differ only in case: to is a writable field and To a read-only getter, speed is the
  // raw field and Speed goes through SetSpeed. doubleYScale is static, so changing it affects
  // every path at once.
  ClassDef<TweenPath>("Tween", "TweenPath", "Tween.UITweener")
      .constructor<&New<TweenPath>>()
      .static_property<&TweenPath::doubleYScale, &TweenPath::doubleYScale>("doubleYScale")
      .field<&TweenPath::path>("path")
      .field<&TweenPath::index>("index")
      .field<&TweenPath::from>("from")
      .field<&TweenPath::to>("to")
      .field<&TweenPath::jumpHeight>("jumpHeight")
      .field<&TweenPath::speed>("speed")
      .field<&TweenPath::rotateObj>("rotateObj")
      .field<&TweenPath::approachDistanceInWorld>("approachDistanceInWorld")
      .field<&TweenPath::destXInPixel>("destXInPixel")
      .field<&TweenPath::destYInPixel>("destYInPixel")
      .field<&TweenPath::onApproach>("onApproach")
      .readonly<&TweenPath::wholePath>("wholePath")
      .readonly<&TweenPath::pathIndex>("pathIndex")
      .readonly<&TweenPath::To>("To")
      .property<&TweenPath::Speed, &TweenPath::SetSpeed>("Speed")
      .property<&TweenPath::value, &TweenPath::SetValue>("value")
      .static_method<&TweenPath::Begin>("Begin")
      .Register(ctx);
}

// worldSpace is also a plain field, so a script can change it after Begin has returned the tween.
void TweenPositionWrap::Register(zyn_context* ctx) {
  ClassDef<TweenPosition>("Tween", "TweenPosition", "Tween.UITweener")
      .constructor<&New<TweenPosition>>()
      .field<&TweenPosition::from>("from")
      .field<&TweenPosition::to>("to")
      .field<&TweenPosition::worldSpace>("worldSpace")
      .with(CurrentValueMembers<TweenPosition>)
      .static_method<&PositionBegin3, &PositionBegin4>("Begin")
      .Register(ctx);
}

// The far end is a Transform in targetTrans rather than a stored value, and SetCurrentValueToEnd
// is not bound. That is why the members are listed singly instead of through CurrentValueMembers,
// which needs all of them.
void TweenTargetWrap::Register(zyn_context* ctx) {
  ClassDef<TweenTarget>("Tween", "TweenTarget", "Tween.UITweener")
      .constructor<&New<TweenTarget>>()
      .field<&TweenTarget::from>("from")
      .field<&TweenTarget::targetTrans>("targetTrans")
      .field<&TweenTarget::worldSpace>("worldSpace")
      .property<&TweenTarget::value, &TweenTarget::SetValue>("value")
      .method<&TweenTarget::SetStartToCurrentValue>("SetStartToCurrentValue")
      .method<&TweenTarget::SetEndToCurrentValue>("SetEndToCurrentValue")
      .method<&TweenTarget::SetCurrentValueToStart>("SetCurrentValueToStart")
      .static_method<&TargetBegin3, &TargetBegin4>("Begin")
      .Register(ctx);
}

// Begin accepts the end as a Quaternion or as a Vector3, one adapter for each.
void TweenRotationWrap::Register(zyn_context* ctx) {
  ClassDef<TweenRotation>("Tween", "TweenRotation", "Tween.UITweener")
      .constructor<&New<TweenRotation>>()
      .field<&TweenRotation::from>("from")
      .field<&TweenRotation::to>("to")
      .field<&TweenRotation::quaternionLerp>("quaternionLerp")
      .with(CurrentValueMembers<TweenRotation>)
      .static_method<&RotationBeginQ, &RotationBeginV>("Begin")
      .Register(ctx);
}

void TweenScaleWrap::Register(zyn_context* ctx) {
  ClassDef<TweenScale>("Tween", "TweenScale", "Tween.UITweener")
      .constructor<&New<TweenScale>>()
      .field<&TweenScale::from>("from")
      .field<&TweenScale::to>("to")
      .with(CurrentValueMembers<TweenScale>)
      .static_method<&TweenScale::Begin>("Begin")
      .Register(ctx);
}

// Besides its ends this tween exposes the slider it refers to, so a script can read or replace
// that reference.
void TweenSliderWrap::Register(zyn_context* ctx) {
  ClassDef<TweenSlider>("Tween", "TweenSlider", "Tween.UITweener")
      .constructor<&New<TweenSlider>>()
      .field<&TweenSlider::from>("from")
      .field<&TweenSlider::to>("to")
      .field<&TweenSlider::slider>("slider")
      .with(CurrentValueMembers<TweenSlider>)
      .static_method<&TweenSlider::Begin>("Begin")
      .Register(ctx);
}

void TweenImageFillAmountWrap::Register(zyn_context* ctx) {
  ClassDef<TweenImageFillAmount>("Tween", "TweenImageFillAmount", "Tween.UITweener")
      .constructor<&New<TweenImageFillAmount>>()
      .field<&TweenImageFillAmount::from>("from")
      .field<&TweenImageFillAmount::to>("to")
      .field<&TweenImageFillAmount::image>("image")
      .with(CurrentValueMembers<TweenImageFillAmount>)
      .static_method<&TweenImageFillAmount::Begin>("Begin")
      .Register(ctx);
}

// The press scale of a button; the event system calls its pointer handlers, scripts may too.
void UIButtonScaleWrap::Register(zyn_context* ctx) {
  // The pointer handlers are bound through ButtonDown and ButtonUp because the host versions take
  // a reference and cannot receive null.
  ClassDef<UIButtonScale>("Game", "UIButtonScale", "VelmarEngine.ScriptBehaviour")
      .constructor<&New<UIButtonScale>>()
      .field<&UIButtonScale::tweenTarget>("tweenTarget")
      .field<&UIButtonScale::pressed>("pressed")
      .field<&UIButtonScale::duration>("duration")
      .field<&UIButtonScale::backDeltaFactor>("backDeltaFactor")
      .method<&ButtonDown>("OnPointerDown")
      .method<&ButtonUp>("OnPointerUp")
      .Register(ctx);
}

// functionName and funcParams are writable data, while the three getters are bound straight from
// the class, without adapters.
void SpecialAnimationPlayerWrap::Register(zyn_context* ctx) {
  ClassDef<SpecialAnimationPlayer>("Game", "SpecialAnimationPlayer", "VelmarEngine.ScriptBehaviour")
      .constructor<&New<SpecialAnimationPlayer>>()
      .field<&SpecialAnimationPlayer::functionName>("functionName")
      .field<&SpecialAnimationPlayer::funcParams>("funcParams")
      .method<&SpecialAnimationPlayer::GetDouble>("GetDouble")
      .method<&SpecialAnimationPlayer::GetFloat>("GetFloat")
      .method<&SpecialAnimationPlayer::GetString>("GetString")
      .Register(ctx);
}

// The numbers are written out by hand, so they must be kept equal to the values of
// UITweener::Method; reordering that enum without editing this list would make scripts select the
// wrong curve.
void UITweener_MethodEnum(zyn_context* ctx) {
  RegisteEnum<UITweener::Method>(
      ctx, "Method",
      {{"Linear", 0}, {"EaseIn", 1}, {"EaseOut", 2}, {"EaseInOut", 3}, {"BounceIn", 4}, {"BounceOut", 5}});
}

// The same rule holds here: each number has to match UITweener::Style.
void UITweener_StyleEnum(zyn_context* ctx) {
  RegisteEnum<UITweener::Style>(ctx, "Style", {{"Once", 0}, {"Loop", 1}, {"PingPong", 2}});
}

// The values are signed and centred on Toggle, so negating one swaps Reverse and Forward: -1
// becomes 1, and 0 stays 0.
void DirectionEnum(zyn_context* ctx) {
  RegisteEnum<AnimationOrTween::Direction>(ctx, "Direction", {{"Reverse", -1}, {"Toggle", 0}, {"Forward", 1}});
}

// The tweens themselves use only Direction; scripts that drive tweens from UI events read these.
void TriggerEnum(zyn_context* ctx) {
  // No host enum type is given, so these names exist for scripts as plain numbers. The True and
  // False variants do not always follow their base directly: OnHover is 1 but OnHoverTrue is 3,
  // whereas OnSelect, OnSelectTrue and OnSelectFalse are 11, 12 and 13.
  RegisteEnum(ctx, "Trigger",
              {{"OnClick", 0},
               {"OnHover", 1},
               {"OnPress", 2},
               {"OnHoverTrue", 3},
               {"OnHoverFalse", 4},
               {"OnPressTrue", 5},
               {"OnPressFalse", 6},
               {"OnActivate", 7},
               {"OnActivateTrue", 8},
               {"OnActivateFalse", 9},
               {"OnDoubleClick", 10},
               {"OnSelect", 11},
               {"OnSelectTrue", 12},
               {"OnSelectFalse", 13}});
}

void EnableConditionEnum(zyn_context* ctx) {
  RegisteEnum(ctx, "EnableCondition", {{"DoNothing", 0}, {"EnableThenPlay", 1}, {"IgnoreDisabledState", 2}});
}

// The signs agree with Direction: DisableAfterReverse and Reverse are both -1, DisableAfterForward
// and Forward both 1. Keep them aligned so that the two can be compared by number.
void DisableConditionEnum(zyn_context* ctx) {
  RegisteEnum(ctx, "DisableCondition", {{"DisableAfterReverse", -1}, {"DoNotDisable", 0}, {"DisableAfterForward", 1}});
}

}  // namespace game::wrap
