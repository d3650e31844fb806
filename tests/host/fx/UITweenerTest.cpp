/*
 * Checks the common tween engine: a factor that runs from 0 to 1 with time, is eased, optionally
 * reshaped by a curve, and handed to OnUpdate with a flag for the finishing step. ProbeTween
 * records those calls, and FinishReceiver records the finish message sent by name. Begin fetches
 * or adds the tween on an object and resets its run; the style then decides whether it finishes,
 * wraps or folds. UITweener::current is static and set while finish handlers run, so the fixture
 * resets the statics around each test.
 */
#include "host/fx/UITweener.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/loop/Player.h"
#include "host/fx/TweenScale.h"
#include "tests/support/EngineFixture.h"

namespace game {
namespace {

using velmar::Ref;
using velmar::SceneObject;
using velmar::Vector3;

// A tween that journals what it is asked to show.
class ProbeTween : public UITweener {
  VELMAR_OBJECT(ProbeTween, UITweener)

 public:
  struct Call {
    float factor;
    bool finished;
  };
  std::vector<Call> calls;

 protected:
  // Records the value after easing and curve, which can differ from mFactor.
  void OnUpdate(float factor, bool isFinished) override { calls.push_back({factor, isFinished}); }
};

// Receives the finish message by name, and notes which tweener was current then.
class FinishReceiver : public velmar::ScriptBehaviour {
  VELMAR_OBJECT(FinishReceiver, velmar::ScriptBehaviour)

 public:
  // Makes the method reachable by the string given in callWhenFinished; a name that is not added
  // here is simply not answered.
  static void DeclareInvokables(velmar::InvokableTable& t) { t.Add("OnTweenDone", &FinishReceiver::OnTweenDone); }
  // Stores current at the time of the call, as it is null again once the finish is over.
  void OnTweenDone() { seen.push_back(UITweener::current); }
  std::vector<Ref<UITweener>> seen;
};

class UITweenerTest : public velmar::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    UITweener::ResetStatics();
    go = SceneObject::Create("tweened");
  }
  void TearDown() override {
    UITweener::ResetStatics();
    go = nullptr;
    EngineTest::TearDown();
  }
  Ref<SceneObject> go;
};

TEST(UITweenerEase, TheEasingTable) {
  using M = UITweener::Method;
  constexpr float kTwoPi = 6.2831855f;
  // The four BounceIn samples 0.2, 0.5, 0.8 and 0.95 each fall in a different parabola segment.
  // BounceOut mirrors BounceIn as 1 − bounce(1 − v): at v = 0 the last segment gives 0.015625 +
  // 0.984375, so the result is about 0.
  struct Case {
    M method;
    float v, expected;
  } cases[] = {
      {M::Linear, 0.3f, 0.3f},
      {M::EaseIn, 0.0f, 0.0f},
      {M::EaseIn, 0.5f, 1.0f - std::sin(0.5f * 1.5707964f)},
      {M::EaseIn, 1.0f, 1.0f},
      {M::EaseOut, 0.5f, std::sin(0.5f * 1.5707964f)},
      {M::EaseOut, 1.0f, 1.0f},
      {M::EaseInOut, 0.25f, 0.25f - 1.0f / kTwoPi},  // ≈ 0.0908
      {M::EaseInOut, 0.5f, 0.5f},
      {M::BounceIn, 0.2f, 7.5685f * 0.04f},  // the first segment keeps its 7.5685
      {M::BounceIn, 0.5f, 7.5625f * (0.5f - 0.545454f) * (0.5f - 0.545454f) + 0.75f},
      {M::BounceIn, 0.8f, 7.5625f * (0.8f - 0.818181f) * (0.8f - 0.818181f) + 0.9375f},
      {M::BounceIn, 0.95f, 7.5625f * (0.95f - 0.9545454f) * (0.95f - 0.9545454f) + 0.984375f},
      {M::BounceOut, 1.0f, 1.0f},
      {M::BounceOut, 0.0f, 1.0f - (7.5625f * 0.0454546f * 0.0454546f + 0.984375f)},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(c.expected, UITweener::Ease(c.method, c.v)) << static_cast<int>(c.method) << " at " << c.v;
  }
  EXPECT_NEAR(0.0908451f, UITweener::Ease(M::EaseInOut, 0.25f), 1e-6f);
}

TEST_F(UITweenerTest, AmountPerDeltaFollowsTheDurationAndKeepsItsSign) {
  ProbeTween* t = go->AddComponent<ProbeTween>();
  EXPECT_FLOAT_EQ(1.0f, t->amountPerDelta());
  // Dividing by a zero duration is avoided with a fixed rate of 1000 per second.
  t->duration = 0;
  EXPECT_FLOAT_EQ(1000.0f, t->amountPerDelta());
  t->duration = 0.25f;
  // The sign of mAmountPerDelta holds the direction. A new duration changes the size alone: 1 /
  // 0.25 = 4, still negative, so −4.
  t->mAmountPerDelta = -t->mAmountPerDelta;
  EXPECT_FLOAT_EQ(-4.0f, t->amountPerDelta());
  EXPECT_EQ(AnimationOrTween::Direction::Reverse, t->direction());
  // Factors set from outside are clamped to the range 0 to 1.
  t->SetTweenFactor(3);
  EXPECT_EQ(1.0f, t->tweenFactor());
}

TEST_F(UITweenerTest, OnceRunsForItsDurationThenFinishesOnce) {
  ProbeTween* t = UITweener::Begin<ProbeTween>(go.Get(), 1.0f);
  int finished = 0;
  t->onFinished = [&] {
    ++finished;
    EXPECT_EQ(t, UITweener::current.Get());
  };
  // The first frame may go to fixing the start time, so five frames of 0.1 s give a factor of
  // about 0.4 to 0.5, inside the bounds below.
  Frames(5, 0.1);
  ASSERT_FALSE(t->calls.empty());
  EXPECT_FALSE(t->calls.back().finished);
  const float mid = t->calls.back().factor;
  EXPECT_GT(mid, 0.3f);
  EXPECT_LT(mid, 0.6f);
  Frames(20, 0.1);
  EXPECT_EQ(1, finished);
  EXPECT_FALSE(t->enabled());
  EXPECT_TRUE(t->calls.back().finished);
  EXPECT_EQ(1.0f, t->calls.back().factor);
  EXPECT_EQ(nullptr, UITweener::current.Get());
  // The callback is used up by the finish; a caller that begins the tween again has to set a new
  // one.
  EXPECT_FALSE(t->onFinished);
}

TEST_F(UITweenerTest, DurationZeroFinishesOnTheFirstStep) {
  ProbeTween* t = UITweener::Begin<ProbeTween>(go.Get(), 0.0f);
  EXPECT_FLOAT_EQ(1000.0f, t->amountPerDelta());
  int finished = 0;
  t->onFinished = [&] { ++finished; };
  Frames(3, 0.02);
  EXPECT_EQ(1, finished);
  // One call in three frames: the first step already lands on the end and switches the tween off,
  // so the other two show nothing.
  ASSERT_EQ(1u, t->calls.size());
  EXPECT_TRUE(t->calls[0].finished);
  EXPECT_EQ(1.0f, t->calls[0].factor);
}

TEST_F(UITweenerTest, BeginWithNoDurationAppliesTheEndAtOnce) {
  go->transform()->SetLocalScale({2, 2, 2});
  TweenScale* s = TweenScale::Begin(go.Get(), 0, {3, 4, 5});
  ASSERT_NE(nullptr, s);
  EXPECT_FALSE(s->enabled());
  EXPECT_EQ(Vector3(3, 4, 5), go->transform()->localScale());
  // The start is taken from the object before the end is applied, so from keeps the old scale.
  EXPECT_EQ(Vector3(2, 2, 2), s->from);
  // A negative duration is treated like 0.
  TweenScale::Begin(go.Get(), -1, {1, 1, 1});
  EXPECT_EQ(Vector3(1, 1, 1), go->transform()->localScale());
}

TEST_F(UITweenerTest, BeginResetsTheRunButKeepsEasingDelayAndCallback) {
  // Every field below gets a value that differs from what Begin would leave, so each check tells a
  // reset field from a kept one.
  ProbeTween* t = go->AddComponent<ProbeTween>();
  t->method = UITweener::Method::EaseOut;
  t->delay = 0.5f;
  t->style = UITweener::Style::Loop;
  t->mFactor = 0.7f;
  t->mAmountPerDelta = -3;
  t->callWhenFinished = "X";
  t->eventReceiver = go;
  t->onFinished = [] {};
  t->SetEnabled(false);
  ASSERT_EQ(t, UITweener::Begin<ProbeTween>(go.Get(), 2.0f));
  EXPECT_TRUE(t->enabled());
  EXPECT_EQ(UITweener::Style::Once, t->style);
  EXPECT_EQ(0.0f, t->mFactor);
  // The rate is computed from the new duration and turned forward again: 1 / 2 = +0.5 in place of
  // −3.
  EXPECT_FLOAT_EQ(0.5f, t->mAmountPerDelta);
  EXPECT_TRUE(t->callWhenFinished.empty());
  EXPECT_EQ(nullptr, t->eventReceiver.Get());
  EXPECT_EQ(UITweener::Method::EaseOut, t->method);
  EXPECT_EQ(0.5f, t->delay);
  EXPECT_TRUE(t->onFinished);
}

TEST_F(UITweenerTest, PingPongFoldsAtBothEnds) {
  ProbeTween* t = UITweener::Begin<ProbeTween>(go.Get(), 1.0f);
  t->style = UITweener::Style::PingPong;
  Frames(1, 0.1);  // the start time is fixed
  // Put on the edge by hand, so that the next step of 0.25 overshoots by a known amount and is
  // folded back: 1 − 0.25 = 0.75.
  t->mFactor = 1.0f;
  Frames(1, 0.25);  // 1.25 → 0.75, backwards
  EXPECT_FLOAT_EQ(0.75f, t->mFactor);
  EXPECT_LT(t->mAmountPerDelta, 0);
  t->mFactor = 0.0f;
  Frames(1, 0.25);  // −0.25 → 0.25, forwards again
  EXPECT_FLOAT_EQ(0.25f, t->mFactor);
  EXPECT_GT(t->mAmountPerDelta, 0);
  EXPECT_TRUE(t->enabled());
}

TEST_F(UITweenerTest, LoopWrapsAndNeverFinishes) {
  ProbeTween* t = UITweener::Begin<ProbeTween>(go.Get(), 1.0f);
  t->style = UITweener::Style::Loop;
  int finished = 0;
  t->onFinished = [&] { ++finished; };
  Frames(1, 0.1);
  t->mFactor = 0.9f;
  Frames(1, 0.3);
  // 0.9 + 0.3 = 1.2, and the loop keeps the part past 1 instead of starting from 0, so no time is
  // lost at the wrap.
  EXPECT_NEAR(0.2f, t->mFactor, 1e-5f);
  Frames(30, 0.1);
  EXPECT_EQ(0, finished);
  EXPECT_TRUE(t->enabled());
}

TEST_F(UITweenerTest, DisableAndEnableRestartTheDelay) {
  ProbeTween* t = UITweener::Begin<ProbeTween>(go.Get(), 1.0f);
  t->delay = 0.5f;
  // Four frames are 0.4 s, short of the 0.5 s delay; four more pass it and let the factor move.
  Frames(4, 0.1);
  EXPECT_EQ(0.0f, t->mFactor) << "still waiting";
  Frames(4, 0.1);
  const float moved = t->mFactor;
  EXPECT_GT(moved, 0.0f);
  t->SetEnabled(false);
  // Disabling drops the start time but not the factor, so after the second delay the tween goes on
  // from where it stopped.
  EXPECT_FALSE(t->mStarted);
  t->SetEnabled(true);
  Frames(4, 0.1);
  EXPECT_EQ(moved, t->mFactor) << "the delay counts again";
  Frames(4, 0.1);
  EXPECT_GT(t->mFactor, moved);
}

TEST_F(UITweenerTest, TheFinishMessageReachesTheReceiverWithTheTweenerCurrent) {
  Ref<SceneObject> receiverObject = SceneObject::Create("receiver");
  FinishReceiver* r = receiverObject->AddComponent<FinishReceiver>();
  ProbeTween* t = UITweener::Begin<ProbeTween>(go.Get(), 0.1f);
  t->eventReceiver = receiverObject;
  t->callWhenFinished = "OnTweenDone";
  Frames(10, 0.05);
  ASSERT_EQ(1u, r->seen.size());
  EXPECT_EQ(t, r->seen[0].Get());
  // A name nothing answers is no error.
  ProbeTween* u = UITweener::Begin<ProbeTween>(go.Get(), 0.1f);
  u->eventReceiver = receiverObject;
  u->callWhenFinished = "Nobody";
  Frames(10, 0.05);
  EXPECT_EQ(1u, r->seen.size());
  EXPECT_FALSE(Logged(velmar::LogType::Error, "Nobody"));
}

TEST_F(UITweenerTest, AFinishCallbackThatBeginsAgainIsCalledOnce) {
  ProbeTween* t = UITweener::Begin<ProbeTween>(go.Get(), 0.2f);
  int calls = 0;
  t->onFinished = [&] {
    ++calls;
    // Begin keeps a callback that is still set, so a count of 1 shows that the handler was gone by
    // the second finish. Ten frames of 0.05 s are 0.5 s, enough for both 0.2 s runs.
    UITweener::Begin<ProbeTween>(go.Get(), 0.2f);
  };
  Frames(10, 0.05);
  EXPECT_EQ(1, calls);
  EXPECT_FALSE(t->enabled()) << "the second run finished without a callback of its own";
  EXPECT_FALSE(t->onFinished);
}

TEST_F(UITweenerTest, PlayResetAndToggle) {
  ProbeTween* t = UITweener::Begin<ProbeTween>(go.Get(), 1.0f);
  Frames(3, 0.1);
  t->PlayReverse();
  EXPECT_LT(t->mAmountPerDelta, 0);
  EXPECT_EQ(AnimationOrTween::Direction::Reverse, t->direction());
  // The beginning depends on the direction: played in reverse it is factor 1, not 0.
  t->ResetToBeginning();
  EXPECT_EQ(1.0f, t->mFactor);
  EXPECT_FALSE(t->mStarted);
  t->Toggle();
  EXPECT_GT(t->mAmountPerDelta, 0) << "a factor above 0 reverses the direction";
  // A negative rate at factor 0 has nowhere to go, so Toggle must turn it forward.
  t->mFactor = 0;
  t->mAmountPerDelta = -1;
  t->Toggle();
  EXPECT_GT(t->mAmountPerDelta, 0) << "at 0 it plays forward";
}

TEST_F(UITweenerTest, TheAnimationCurveReshapesTheEasedFactor) {
  ProbeTween* t = go->AddComponent<ProbeTween>();
  t->method = UITweener::Method::EaseInOut;
  t->animationCurve = velmar::AnimationCurve::Linear(0, 1, 1, 0);  // turns the factor upside down
  t->Sample(0.25f, false);
  ASSERT_EQ(1u, t->calls.size());
  // EaseInOut makes 0.0908 of 0.25, and the falling curve turns that into 1 − 0.0908 = 0.909.
  EXPECT_NEAR(1.0f - 0.0908451f, t->calls[0].factor, 1e-5f);
}

}  // namespace
}  // namespace game
