#include "engine/core/Quaternion.h"

#include <gtest/gtest.h>

#include "tests/engine/core/ExpectVector.h"

#include <cmath>

namespace velmar {
namespace {

// Difference of two angles in degrees, folded into [0, 180].
float AngleGap(float a, float b) {
  float d = std::fabs(std::fmod(a - b, 360.0f));
  return d > 180 ? 360 - d : d;
}

TEST(Quaternion, EulerRotatesBasisVectorsAsDocumented) {
  struct Case {
    Vector3 euler, in, out;
  } cases[] = {
      {{90, 0, 0}, Vector3::forward(), Vector3::down()},
      {{90, 0, 0}, Vector3::up(), Vector3::forward()},
      {{0, 90, 0}, Vector3::forward(), Vector3::right()},
      {{0, 90, 0}, Vector3::right(), Vector3::back()},
      {{0, 0, 90}, Vector3::right(), Vector3::up()},
      {{0, 0, 90}, Vector3::up(), Vector3::left()},
      // z first, then x, then y: the order shows when two axes combine.
      {{90, 90, 0}, Vector3::forward(), Vector3::down()},
      {{90, 0, 90}, Vector3::right(), Vector3::forward()},
      {{0, 90, 90}, Vector3::right(), Vector3::up()},
      {{90, 90, 0}, Vector3::up(), Vector3::right()},
      {{0, 180, 0}, Vector3::forward(), Vector3::back()},
      {{-90, 0, 0}, Vector3::forward(), Vector3::up()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
    ExpectNear(Quaternion::Euler(c.euler) * c.in, c.out);
  }
}

TEST(Quaternion, EulerAnglesGiveBackTheRotationOverAGrid) {
  for (int x = -180; x <= 180; x += 15) {
    for (int y = -180; y <= 180; y += 30) {
      for (int z = -180; z <= 180; z += 30) {
        Quaternion q = Quaternion::Euler(float(x), float(y), float(z));
        Vector3 e = q.eulerAngles();
        ASSERT_TRUE(Quaternion::Euler(e) == q)
            << x << "," << y << "," << z << " -> " << e.x << "," << e.y << "," << e.z;
        EXPECT_TRUE(e.x >= 0 && e.x < 360 && e.y >= 0 && e.y < 360 && e.z >= 0 && e.z < 360);
      }
    }
  }
}

TEST(Quaternion, EulerAnglesKeepTheAnglesAwayFromThePoles) {
  for (int x = -75; x <= 75; x += 15) {
    for (int y = 0; y < 360; y += 45) {
      for (int z = 0; z < 360; z += 45) {
        Vector3 e = Quaternion::Euler(float(x), float(y), float(z)).eulerAngles();
        EXPECT_LT(AngleGap(e.x, float(x)), 1e-3f);
        EXPECT_LT(AngleGap(e.y, float(y)), 1e-3f);
        EXPECT_LT(AngleGap(e.z, float(z)), 1e-3f);
      }
    }
  }
}

TEST(Quaternion, GimbalLockFoldsZIntoY) {
  struct Case {
    Vector3 euler;
    float expectedX, expectedY;
  } cases[] = {
      {{90, 30, 10}, 90, 20},    // at +90° only y - z counts
      {{-90, 30, 10}, 270, 40},  // at -90° only y + z counts
      {{90, 0, 0}, 90, 0},
      {{89.9999f, 45, 0}, 90, 45},
  };
  for (const Case& c : cases) {
    Quaternion q = Quaternion::Euler(c.euler);
    Vector3 e = q.eulerAngles();
    EXPECT_LT(AngleGap(e.x, c.expectedX), 1e-2f);
    EXPECT_LT(AngleGap(e.y, c.expectedY), 1e-2f);
    EXPECT_LT(AngleGap(e.z, 0), 1e-2f);
    EXPECT_TRUE(Quaternion::Euler(e) == q);
  }
}

TEST(Quaternion, TinyNegativeAnglesWrapToZeroNotTo360) {
  Vector3 e = Quaternion::Euler(0, -1e-6f, 0).eulerAngles();
  EXPECT_LT(e.y, 360.0f);
}

TEST(Quaternion, LookRotationPointsForwardAndKeepsUpUp) {
  Vector3 dirs[] = {{1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {-3, 0.5f, 2}, {0, -1, 0.001f}, {0, 1, 0}, {0, -1, 0}};
  for (Vector3 d : dirs) {
    Quaternion q = Quaternion::LookRotation(d);
    ExpectNear(q * Vector3::forward(), d.normalized());
    Vector3 up = q * Vector3::up();
    EXPECT_NEAR(Vector3::Dot(up, d.normalized()), 0.0f, 1e-5f);
    // Up stays in the plane of world up and forward, on the upper side, unless forward is vertical.
    if (std::fabs(d.normalized().y) < 0.99f) {
      EXPECT_GT(up.y, 0.0f);
      EXPECT_NEAR(Vector3::Dot(q * Vector3::right(), Vector3::up()), 0.0f, 1e-5f);
    }
  }
}

TEST(Quaternion, LookRotationMatchesEulerForAxisDirections) {
  EXPECT_TRUE(Quaternion::LookRotation(Vector3::right()) == Quaternion::Euler(0, 90, 0));
  EXPECT_TRUE(Quaternion::LookRotation(Vector3::back()) == Quaternion::Euler(0, 180, 0));
  EXPECT_TRUE(Quaternion::LookRotation(Vector3::down(), Vector3::forward()) == Quaternion::Euler(90, 0, 0));
  EXPECT_TRUE(Quaternion::LookRotation(Vector3::zero()) == Quaternion::identity());
}

TEST(Quaternion, SlerpFollowsTheShorterArc) {
  struct Case {
    Quaternion a, b;
    float t;
    Quaternion expected;
  } cases[] = {
      {Quaternion::identity(), Quaternion::Euler(0, 90, 0), 0.5f, Quaternion::Euler(0, 45, 0)},
      {Quaternion::identity(), Quaternion::Euler(0, 270, 0), 0.5f, Quaternion::Euler(0, -45, 0)},
      {Quaternion::Euler(0, 0, 10), Quaternion::Euler(0, 0, 130), 0.25f, Quaternion::Euler(0, 0, 40)},
      {Quaternion::identity(), Quaternion::Euler(90, 0, 0), 2.0f, Quaternion::Euler(90, 0, 0)},  // t clamped
      {Quaternion::identity(), Quaternion::Euler(90, 0, 0), -1.0f, Quaternion::identity()},
      {Quaternion::Euler(20, 30, 40), Quaternion::Euler(20, 30, 40), 0.5f, Quaternion::Euler(20, 30, 40)},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Quaternion::Slerp(c.a, c.b, c.t) == c.expected);
    // -b is the same rotation as b; the result must not change.
    Quaternion nb{-c.b.x, -c.b.y, -c.b.z, -c.b.w};
    EXPECT_TRUE(Quaternion::Slerp(c.a, nb, c.t) == c.expected);
  }
  EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::Euler(0, 270, 0)), 90.0f, 1e-3f);
}

TEST(Quaternion, InverseUndoesTheRotation) {
  Quaternion q = Quaternion::Euler(10, 20, 30);
  ExpectNear(Quaternion::Inverse(q) * (q * Vector3(1, 2, 3)), {1, 2, 3});
  Quaternion scaled{q.x * 2, q.y * 2, q.z * 2, q.w * 2};
  EXPECT_TRUE((Quaternion::Inverse(scaled) * scaled) == Quaternion::identity());
}

TEST(Quaternion, FromToRotationTurnsOneDirectionIntoTheOther) {
  Vector3 pairs[][2] = {
      {{1, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {-1, 0, 0}}, {{0, 1, 0}, {0, -2, 0}}, {{1, 2, 3}, {-3, 1, 0.5f}}};
  for (auto& p : pairs) ExpectNear(Quaternion::FromToRotation(p[0], p[1]) * p[0].normalized(), p[1].normalized());
}

}  // namespace
}  // namespace velmar
