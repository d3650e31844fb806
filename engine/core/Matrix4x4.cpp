#include "engine/core/Matrix4x4.h"

#include <cassert>
#include <cmath>

namespace velmar {

namespace {
// The fields form one column-major array of 16 floats (standard layout, no padding).
static_assert(sizeof(Matrix4x4) == 16 * sizeof(float));
}  // namespace

float Matrix4x4::operator[](int index) const noexcept {
  assert(index >= 0 && index < 16 && "Matrix4x4 index out of range");
  return (&m00)[index];
}

float& Matrix4x4::operator[](int index) noexcept {
  assert(index >= 0 && index < 16 && "Matrix4x4 index out of range");
  return (&m00)[index];
}

Vector4 Matrix4x4::GetColumn(int i) const noexcept { return {Get(0, i), Get(1, i), Get(2, i), Get(3, i)}; }

Vector4 Matrix4x4::GetRow(int i) const noexcept { return {Get(i, 0), Get(i, 1), Get(i, 2), Get(i, 3)}; }

void Matrix4x4::SetColumn(int i, Vector4 v) noexcept {
  Set(0, i, v.x);
  Set(1, i, v.y);
  Set(2, i, v.z);
  Set(3, i, v.w);
}

void Matrix4x4::SetRow(int i, Vector4 v) noexcept {
  Set(i, 0, v.x);
  Set(i, 1, v.y);
  Set(i, 2, v.z);
  Set(i, 3, v.w);
}

Matrix4x4 Matrix4x4::transpose() const noexcept { return {GetRow(0), GetRow(1), GetRow(2), GetRow(3)}; }

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const noexcept {
  // On the column-major arrays directly (no checked accessor per element): every drawn element's matrix
  // comes through here each frame.
  Matrix4x4 r;
  const float* a = &m00;
  const float* b = &o.m00;
  float* out = &r.m00;
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += a[row + k * 4] * b[k + col * 4];
      out[row + col * 4] = s;
    }
  }
  return r;
}

Vector4 Matrix4x4::operator*(Vector4 v) const noexcept {
  return {m00 * v.x + m01 * v.y + m02 * v.z + m03 * v.w, m10 * v.x + m11 * v.y + m12 * v.z + m13 * v.w,
          m20 * v.x + m21 * v.y + m22 * v.z + m23 * v.w, m30 * v.x + m31 * v.y + m32 * v.z + m33 * v.w};
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const noexcept {
  Vector4 r = *this * Vector4(p, 1.0f);
  float inv = 1.0f / r.w;
  return {r.x * inv, r.y * inv, r.z * inv};
}

Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const noexcept {
  return {m00 * p.x + m01 * p.y + m02 * p.z + m03, m10 * p.x + m11 * p.y + m12 * p.z + m13,
          m20 * p.x + m21 * p.y + m22 * p.z + m23};
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const noexcept {
  return {m00 * v.x + m01 * v.y + m02 * v.z, m10 * v.x + m11 * v.y + m12 * v.z, m20 * v.x + m21 * v.y + m22 * v.z};
}

// Determinant and inverse by cofactors on the 2×2 minors of the lower and upper row pairs, in double:
// TRS matrices with large translations lose too much in float otherwise.
namespace {
struct Minors {
  double s0, s1, s2, s3, s4, s5;  // 2×2 minors of rows 0-1
  double c0, c1, c2, c3, c4, c5;  // 2×2 minors of rows 2-3
  double det() const { return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0; }
};

Minors MinorsOf(const Matrix4x4& m) {
  auto a = [&m](int r, int c) { return double(m.Get(r, c)); };
  return {a(0, 0) * a(1, 1) - a(1, 0) * a(0, 1), a(0, 0) * a(1, 2) - a(1, 0) * a(0, 2),
          a(0, 0) * a(1, 3) - a(1, 0) * a(0, 3), a(0, 1) * a(1, 2) - a(1, 1) * a(0, 2),
          a(0, 1) * a(1, 3) - a(1, 1) * a(0, 3), a(0, 2) * a(1, 3) - a(1, 2) * a(0, 3),
          a(2, 0) * a(3, 1) - a(3, 0) * a(2, 1), a(2, 0) * a(3, 2) - a(3, 0) * a(2, 2),
          a(2, 0) * a(3, 3) - a(3, 0) * a(2, 3), a(2, 1) * a(3, 2) - a(3, 1) * a(2, 2),
          a(2, 1) * a(3, 3) - a(3, 1) * a(2, 3), a(2, 2) * a(3, 3) - a(3, 2) * a(2, 3)};
}
}  // namespace

float Matrix4x4::determinant() const noexcept { return float(MinorsOf(*this).det()); }

Matrix4x4 Matrix4x4::inverse() const noexcept {
  Minors n = MinorsOf(*this);
  double det = n.det();
  if (det == 0.0 || !std::isfinite(det)) return zero();
  double k = 1.0 / det;
  auto a = [this](int r, int c) { return double(Get(r, c)); };
  Matrix4x4 r;
  auto put = [&r, k](int row, int col, double v) { r.Set(row, col, float(v * k)); };
  put(0, 0, a(1, 1) * n.c5 - a(1, 2) * n.c4 + a(1, 3) * n.c3);
  put(0, 1, -a(0, 1) * n.c5 + a(0, 2) * n.c4 - a(0, 3) * n.c3);
  put(0, 2, a(3, 1) * n.s5 - a(3, 2) * n.s4 + a(3, 3) * n.s3);
  put(0, 3, -a(2, 1) * n.s5 + a(2, 2) * n.s4 - a(2, 3) * n.s3);
  put(1, 0, -a(1, 0) * n.c5 + a(1, 2) * n.c2 - a(1, 3) * n.c1);
  put(1, 1, a(0, 0) * n.c5 - a(0, 2) * n.c2 + a(0, 3) * n.c1);
  put(1, 2, -a(3, 0) * n.s5 + a(3, 2) * n.s2 - a(3, 3) * n.s1);
  put(1, 3, a(2, 0) * n.s5 - a(2, 2) * n.s2 + a(2, 3) * n.s1);
  put(2, 0, a(1, 0) * n.c4 - a(1, 1) * n.c2 + a(1, 3) * n.c0);
  put(2, 1, -a(0, 0) * n.c4 + a(0, 1) * n.c2 - a(0, 3) * n.c0);
  put(2, 2, a(3, 0) * n.s4 - a(3, 1) * n.s2 + a(3, 3) * n.s0);
  put(2, 3, -a(2, 0) * n.s4 + a(2, 1) * n.s2 - a(2, 3) * n.s0);
  put(3, 0, -a(1, 0) * n.c3 + a(1, 1) * n.c1 - a(1, 2) * n.c0);
  put(3, 1, a(0, 0) * n.c3 - a(0, 1) * n.c1 + a(0, 2) * n.c0);
  put(3, 2, -a(3, 0) * n.s3 + a(3, 1) * n.s1 - a(3, 2) * n.s0);
  put(3, 3, a(2, 0) * n.s3 - a(2, 1) * n.s1 + a(2, 2) * n.s0);
  return r;
}

Matrix4x4 Matrix4x4::Translate(Vector3 t) noexcept {
  Matrix4x4 m = identity();
  m.m03 = t.x;
  m.m13 = t.y;
  m.m23 = t.z;
  return m;
}

Matrix4x4 Matrix4x4::Rotate(Quaternion q) noexcept {
  float x2 = q.x * 2, y2 = q.y * 2, z2 = q.z * 2;
  float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
  float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
  float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
  Matrix4x4 m = identity();
  m.m00 = 1 - (yy + zz), m.m01 = xy - wz, m.m02 = xz + wy;
  m.m10 = xy + wz, m.m11 = 1 - (xx + zz), m.m12 = yz - wx;
  m.m20 = xz - wy, m.m21 = yz + wx, m.m22 = 1 - (xx + yy);
  return m;
}

Matrix4x4 Matrix4x4::Scale(Vector3 s) noexcept {
  Matrix4x4 m = identity();
  m.m00 = s.x;
  m.m11 = s.y;
  m.m22 = s.z;
  return m;
}

Matrix4x4 Matrix4x4::TRS(Vector3 position, Quaternion rotation, Vector3 scale) noexcept {
  // Field by field rather than through columns: every renderer's transform comes through here each frame.
  Matrix4x4 m = Rotate(rotation);
  m.m00 *= scale.x, m.m10 *= scale.x, m.m20 *= scale.x, m.m30 *= scale.x;
  m.m01 *= scale.y, m.m11 *= scale.y, m.m21 *= scale.y, m.m31 *= scale.y;
  m.m02 *= scale.z, m.m12 *= scale.z, m.m22 *= scale.z, m.m32 *= scale.z;
  m.m03 = position.x, m.m13 = position.y, m.m23 = position.z, m.m33 = 1;
  return m;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) noexcept {
  Matrix4x4 m = identity();
  m.m00 = 2 / (right - left);
  m.m11 = 2 / (top - bottom);
  m.m22 = -2 / (zFar - zNear);
  m.m03 = -(right + left) / (right - left);
  m.m13 = -(top + bottom) / (top - bottom);
  m.m23 = -(zFar + zNear) / (zFar - zNear);
  return m;
}

Matrix4x4 Matrix4x4::Perspective(float fovDeg, float aspect, float zNear, float zFar) noexcept {
  float f = 1.0f / std::tan(fovDeg * Mathf::Deg2Rad * 0.5f);
  Matrix4x4 m;
  m.m00 = f / aspect;
  m.m11 = f;
  m.m22 = (zFar + zNear) / (zNear - zFar);
  m.m23 = 2 * zFar * zNear / (zNear - zFar);
  m.m32 = -1;
  return m;
}

bool Matrix4x4::operator==(const Matrix4x4& o) const noexcept {
  for (int i = 0; i < 4; ++i) {
    if (!(GetColumn(i) == o.GetColumn(i))) return false;
  }
  return true;
}

}  // namespace velmar
