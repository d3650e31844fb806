#include "engine/anim/AnimationCurve.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmar {
namespace {

TEST(AnimationCurve, EvaluatesHermiteSegmentsAndClampsOutsideTheKeys) {
  const Ref<AnimationCurve> line = AnimationCurve::Linear(0, 0, 2, 4);
  const Ref<AnimationCurve> ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
  AnimationCurve three({Keyframe(0, 0, 0, 0), Keyframe(1, 1, 0, 0), Keyframe(2, 0, 0, 0)});
  AnimationCurve empty;
  struct Case {
    const AnimationCurve* curve;
    float t, expected;
  } cases[] = {
      {line.Get(), 0.5f, 1.0f}, {line.Get(), 1.5f, 3.0f},      {line.Get(), -1.0f, 0.0f}, {line.Get(), 3.0f, 4.0f},
      {ease.Get(), 0.5f, 0.5f}, {ease.Get(), 0.25f, 0.15625f},  // 3s² − 2s³ with flat tangents
      {&three, 1.0f, 1.0f},     {&three, 1.5f, 0.5f},          {&three, 0.5f, 0.5f},      {&empty, 0.3f, 0.0f},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.expected, c.curve->Evaluate(c.t), 1e-5f) << "t=" << c.t;
}

TEST(AnimationCurve, TangentsShapeTheSegment) {
  // Leaving 0 with slope 2 and arriving at 1 with slope 0 overshoots the straight line early on.
  AnimationCurve c({Keyframe(0, 0, 0, 2), Keyframe(1, 1, 0, 0)});
  EXPECT_NEAR(0.25f * 0.25f * 3 - 2 * 0.015625f + 2 * (0.015625f - 2 * 0.0625f + 0.25f), c.Evaluate(0.25f), 1e-5f);
  EXPECT_GT(c.Evaluate(0.25f), 0.25f);
  // An infinite tangent holds the value until the next key.
  AnimationCurve step({Keyframe(0, 0, 0, INFINITY), Keyframe(1, 1, INFINITY, 0)});
  EXPECT_EQ(0.0f, step.Evaluate(0.9f));
  EXPECT_EQ(1.0f, step.Evaluate(1.0f));
}

TEST(AnimationCurve, KeysStayInTimeOrderAndReplaceAtEqualTimes) {
  AnimationCurve c;
  EXPECT_EQ(0, c.AddKey(1, 10));
  EXPECT_EQ(0, c.AddKey(0, 0));
  EXPECT_EQ(1, c.AddKey(1, 5));
  ASSERT_EQ(2, c.length());
  EXPECT_EQ(5.0f, c.keys()[1].value);
  c.RemoveKey(0);
  c.RemoveKey(7);
  EXPECT_EQ(1, c.length());
}

}  // namespace
}  // namespace velmar
