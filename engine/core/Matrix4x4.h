// Matrix4x4: a 4×4 float matrix for transforms and projections. Field mRC is row R, column C; the
// fields are stored column by column (m00, m10, m20, m30, m01, …), so vectors are columns and
// A * B applies B first. Projections follow the OpenGL clip-space convention (z in -1 … 1).
#pragma once

#include "engine/core/Quaternion.h"
#include "engine/core/Vector.h"

namespace velmar {

struct Matrix4x4 {
  float m00 = 0, m10 = 0, m20 = 0, m30 = 0;
  float m01 = 0, m11 = 0, m21 = 0, m31 = 0;
  float m02 = 0, m12 = 0, m22 = 0, m32 = 0;
  float m03 = 0, m13 = 0, m23 = 0, m33 = 0;

  constexpr Matrix4x4() noexcept = default;
  /// A matrix from its four columns.
  constexpr Matrix4x4(Vector4 c0, Vector4 c1, Vector4 c2, Vector4 c3) noexcept
      : m00(c0.x),
        m10(c0.y),
        m20(c0.z),
        m30(c0.w),
        m01(c1.x),
        m11(c1.y),
        m21(c1.z),
        m31(c1.w),
        m02(c2.x),
        m12(c2.y),
        m22(c2.z),
        m32(c2.w),
        m03(c3.x),
        m13(c3.y),
        m23(c3.z),
        m33(c3.w) {}

  static constexpr Matrix4x4 zero() noexcept { return {}; }
  static constexpr Matrix4x4 identity() noexcept { return {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}; }

  /// Element at `row`, `column` (each 0 … 3), and element `index` in column-major order (0 … 15).
  [[nodiscard]] float Get(int row, int column) const noexcept { return (*this)[row + column * 4]; }
  void Set(int row, int column, float v) noexcept { (*this)[row + column * 4] = v; }
  [[nodiscard]] float operator[](int index) const noexcept;
  float& operator[](int index) noexcept;

  [[nodiscard]] Vector4 GetColumn(int i) const noexcept;
  [[nodiscard]] Vector4 GetRow(int i) const noexcept;
  void SetColumn(int i, Vector4 v) noexcept;
  void SetRow(int i, Vector4 v) noexcept;

  [[nodiscard]] Matrix4x4 transpose() const noexcept;
  [[nodiscard]] float determinant() const noexcept;
  /// The inverse; a singular matrix (determinant 0) gives the zero matrix.
  [[nodiscard]] Matrix4x4 inverse() const noexcept;
  static Matrix4x4 Inverse(const Matrix4x4& m) noexcept { return m.inverse(); }
  [[nodiscard]] bool isIdentity() const noexcept { return *this == identity(); }

  Matrix4x4 operator*(const Matrix4x4& o) const noexcept;
  /// Full 4×4 product with a column vector.
  Vector4 operator*(Vector4 v) const noexcept;
  /// Transforms a point with the projective divide by w (for projection matrices).
  [[nodiscard]] Vector3 MultiplyPoint(Vector3 p) const noexcept;
  /// Transforms a point by the upper 3×4 part only: faster, for affine transforms.
  [[nodiscard]] Vector3 MultiplyPoint3x4(Vector3 p) const noexcept;
  /// Transforms a direction: rotation and scale, no translation.
  [[nodiscard]] Vector3 MultiplyVector(Vector3 v) const noexcept;

  static Matrix4x4 Translate(Vector3 t) noexcept;
  static Matrix4x4 Rotate(Quaternion q) noexcept;
  static Matrix4x4 Scale(Vector3 s) noexcept;
  /// Translation * rotation * scale: scales first, then rotates, then moves.
  static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale) noexcept;
  /// Orthographic projection of the box left … right, bottom … top, -zNear … -zFar (view looks down -z).
  static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar) noexcept;
  /// Perspective projection; `fovDeg` is the vertical field of view in degrees, aspect = width / height.
  static Matrix4x4 Perspective(float fovDeg, float aspect, float zNear, float zFar) noexcept;

  /// Equal when every column is equal within the vectors' tolerance.
  bool operator==(const Matrix4x4& o) const noexcept;
};

}  // namespace velmar
