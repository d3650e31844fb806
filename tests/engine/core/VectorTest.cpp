#include "engine/core/Vector.h"

#include <gtest/gtest.h>

namespace velmar {
namespace {

TEST(Vector3, EqualityIsApproximate) {
  EXPECT_TRUE(Vector3(1, 2, 3) == Vector3(1, 2, 3.000001f));
  EXPECT_FALSE(Vector3(1, 2, 3) == Vector3(1, 2, 3.001f));
  EXPECT_TRUE(Vector3(1, 2, 3) != Vector3(1, 2, 3.001f));
}

TEST(Vector3, NormalizingATinyVectorGivesZero) {
  EXPECT_TRUE(Vector3(1e-6f, 0, 0).normalized() == Vector3::zero());
  EXPECT_TRUE(Vector3(0, 3, 4).normalized() == Vector3(0, 0.6f, 0.8f));
}

TEST(Vector3, ProjectReflectAndClamp) {
  EXPECT_TRUE(Vector3::Project({3, 4, 5}, {0, 2, 0}) == Vector3(0, 4, 0));
  EXPECT_TRUE(Vector3::Project({3, 4, 5}, Vector3::zero()) == Vector3::zero());
  EXPECT_TRUE(Vector3::ProjectOnPlane({3, 4, 5}, Vector3::up()) == Vector3(3, 0, 5));
  EXPECT_TRUE(Vector3::Reflect({1, -1, 0}, Vector3::up()) == Vector3(1, 1, 0));
  EXPECT_TRUE(Vector3::ClampMagnitude({0, 3, 4}, 2.5f) == Vector3(0, 1.5f, 2));
  EXPECT_TRUE(Vector3::ClampMagnitude({0, 3, 4}, 10) == Vector3(0, 3, 4));
}

TEST(Vector3, MoveTowardsStopsAtTheTargetAndBacksOffWithANegativeStep) {
  EXPECT_TRUE(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, 3) == Vector3(3, 0, 0));
  EXPECT_TRUE(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, 30) == Vector3(10, 0, 0));
  EXPECT_TRUE(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, -2) == Vector3(-2, 0, 0));
  EXPECT_TRUE(Vector2::MoveTowards({0, 0}, {0, 4}, 1) == Vector2(0, 1));
}

TEST(Vector3, AngleInDegrees) {
  EXPECT_NEAR(Vector3::Angle(Vector3::right(), Vector3::up()), 90.0f, 1e-4f);
  EXPECT_NEAR(Vector3::Angle(Vector3::right(), Vector3::left()), 180.0f, 1e-4f);
  EXPECT_EQ(Vector3::Angle(Vector3::zero(), Vector3::up()), 0.0f);
  EXPECT_NEAR(Vector2::Angle({1, 0}, {1, 1}), 45.0f, 1e-4f);
}

TEST(Vector2, ComponentWiseProduct) {
  EXPECT_TRUE(Vector2(2, 3) * Vector2(4, 5) == Vector2(8, 15));
  EXPECT_TRUE(Vector2::Min({1, 5}, {3, 2}) == Vector2(1, 2));
  EXPECT_TRUE(Vector2::Lerp({0, 0}, {10, 20}, 1.5f) == Vector2(10, 20));
}

TEST(Vector4, ConvertsToAndFromVector3) {
  Vector4 v(Vector3(1, 2, 3), 4);
  EXPECT_TRUE(Vector3(v) == Vector3(1, 2, 3));
  EXPECT_NEAR(v.normalized().magnitude(), 1.0f, 1e-6f);
  EXPECT_TRUE(Vector4::Lerp(Vector4::zero(), Vector4::one(), 0.25f) == Vector4(0.25f, 0.25f, 0.25f, 0.25f));
}

}  // namespace
}  // namespace velmar
