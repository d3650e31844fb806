#include "engine/core/Matrix4x4.h"

#include <gtest/gtest.h>

#include "tests/engine/core/ExpectVector.h"

namespace velmar {
namespace {

// Element-wise comparison; products with large translations carry float error beyond operator==.
void ExpectNear(const Matrix4x4& actual, const Matrix4x4& expected, float tol = 1e-4f) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual[i], expected[i], tol) << "element " << i;
}

struct TrsCase {
  Vector3 t;
  Vector3 euler;
  Vector3 s;
};
const TrsCase kTrs[] = {
    {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},         {{1, 2, 3}, {0, 0, 0}, {1, 1, 1}},
    {{0, 0, 0}, {30, 45, 60}, {1, 1, 1}},      {{-5, 10, 0.5f}, {10, 200, -35}, {2, 0.5f, 3}},
    {{100, -250, 30}, {90, 0, 0}, {-1, 1, 1}}, {{0.1f, 0.2f, 0.3f}, {-90, 33, 12}, {0.01f, 0.02f, 0.03f}},
};

TEST(Matrix4x4, TrsTimesInverseIsIdentity) {
  for (const TrsCase& c : kTrs) {
    Matrix4x4 m = Matrix4x4::TRS(c.t, Quaternion::Euler(c.euler), c.s);
    ExpectNear(m * m.inverse(), Matrix4x4::identity());
    ExpectNear(Matrix4x4::Inverse(m) * m, Matrix4x4::identity());
    EXPECT_NEAR(m.determinant(), c.s.x * c.s.y * c.s.z, 1e-4f);
  }
}

TEST(Matrix4x4, TrsScalesThenRotatesThenMoves) {
  for (const TrsCase& c : kTrs) {
    Quaternion q = Quaternion::Euler(c.euler);
    Matrix4x4 m = Matrix4x4::TRS(c.t, q, c.s);
    Vector3 p(1, -2, 3);
    Vector3 expected = q * Vector3::Scale(p, c.s) + c.t;
    ExpectNear(m.MultiplyPoint3x4(p), expected);
    ExpectNear(m.MultiplyPoint(p), expected);
    ExpectNear(m.MultiplyVector(p), q * Vector3::Scale(p, c.s));
    ExpectNear(m, Matrix4x4::Translate(c.t) * Matrix4x4::Rotate(q) * Matrix4x4::Scale(c.s));
  }
}

TEST(Matrix4x4, StorageIsColumnMajor) {
  Matrix4x4 m = Matrix4x4::Translate({7, 8, 9});
  EXPECT_EQ(m[12], 7);
  EXPECT_EQ(m.m13, 8);
  EXPECT_EQ(m.Get(2, 3), 9);
  EXPECT_TRUE(m.GetColumn(3) == Vector4(7, 8, 9, 1));
  EXPECT_TRUE(m.GetRow(0) == Vector4(1, 0, 0, 7));
  EXPECT_TRUE(m.transpose().GetRow(3) == Vector4(7, 8, 9, 1));
  m.SetRow(1, {1, 2, 3, 4});
  EXPECT_EQ(m.m10, 1);
  EXPECT_EQ(m.m13, 4);
  m.SetColumn(0, {5, 6, 7, 8});
  EXPECT_EQ(m.m30, 8);
}

TEST(Matrix4x4, ProductOrderAndVectorProduct) {
  Matrix4x4 t = Matrix4x4::Translate({1, 0, 0}), s = Matrix4x4::Scale({2, 2, 2});
  ExpectNear((t * s).MultiplyPoint3x4({1, 1, 1}), {3, 2, 2});  // scale first
  ExpectNear((s * t).MultiplyPoint3x4({1, 1, 1}), {4, 2, 2});  // move first
  Vector4 v = (t * s) * Vector4(1, 1, 1, 0);                   // w = 0: a direction, not moved
  EXPECT_TRUE(v == Vector4(2, 2, 2, 0));
  EXPECT_TRUE(Matrix4x4::identity().isIdentity());
  EXPECT_FALSE(t.isIdentity());
}

TEST(Matrix4x4, SingularMatrixInvertsToZero) {
  Matrix4x4 m = Matrix4x4::Scale({1, 0, 1});
  EXPECT_EQ(m.determinant(), 0.0f);
  EXPECT_TRUE(m.inverse() == Matrix4x4::zero());
}

TEST(Matrix4x4, OrthoMapsTheBoxToClipSpace) {
  Matrix4x4 m = Matrix4x4::Ortho(-4, 4, -3, 3, 0.5f, 100);
  ExpectNear(m.MultiplyPoint({-4, -3, -0.5f}), {-1, -1, -1});
  ExpectNear(m.MultiplyPoint({4, 3, -100}), {1, 1, 1});
  ExpectNear(m.MultiplyPoint({0, 0, -50.25f}), {0, 0, 0});
}

TEST(Matrix4x4, PerspectiveMapsTheFrustumToClipSpace) {
  float n = 1, f = 10;
  Matrix4x4 m = Matrix4x4::Perspective(90, 2, n, f);
  ExpectNear(m.MultiplyPoint({0, 0, -n}), {0, 0, -1});
  ExpectNear(m.MultiplyPoint({0, 0, -f}), {0, 0, 1});
  // At 90° vertically, the top edge of the near plane is at y = n; aspect 2 puts the right edge at x = 2n.
  ExpectNear(m.MultiplyPoint({2 * n, n, -n}), {1, 1, -1});
  ExpectNear(m.MultiplyPoint({-2 * f, -f, -f}), {-1, -1, 1});
}

}  // namespace
}  // namespace velmar
