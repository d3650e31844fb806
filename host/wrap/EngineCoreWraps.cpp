// Value types of module VelmarEngine: vectors, quaternion, colours, rect, bounds, matrix.
#include <string>

#include "engine/core/NumberFormat.h"
#include "host/wrap/WrapCore.h"
#include "host/wrap/Wraps.h"

namespace game::wrap {

using velmar::Bounds;
using velmar::Color;
using velmar::Color32;
using velmar::Quaternion;
using velmar::Rect;
using velmar::RectOffset;
using velmar::Vector2;
using velmar::Vector3;
using velmar::Vector4;

namespace {

// Shared by the text functions below, so a change of the format string alters the text of vectors,
// quaternions and colours together. The widening from float to double is exact; rounding happens
// in the formatting.
std::string N(float f) { return velmar::FormatNumber(static_cast<double>(f), "F1"); }

// Engine conventions for a value's text: "(x, y, z)" with one decimal.
std::string ToString2(Vector2& v) { return "(" + N(v.x) + ", " + N(v.y) + ")"; }
// For example, the vector 1, 2.5, 0 gives "(1.0, 2.5, 0.0)". One decimal loses detail, so the text
// is no way to store a vector or to compare two.
std::string ToString3(Vector3& v) { return "(" + N(v.x) + ", " + N(v.y) + ", " + N(v.z) + ")"; }
std::string ToString4(Vector4& v) { return "(" + N(v.x) + ", " + N(v.y) + ", " + N(v.z) + ", " + N(v.w) + ")"; }
// Prints the four raw components and not angles; scripts that want angles read eulerAngles.
std::string ToStringQ(Quaternion& q) { return "(" + N(q.x) + ", " + N(q.y) + ", " + N(q.z) + ", " + N(q.w) + ")"; }
// Channels are printed as the floats they are, not scaled to 255: red 1, green 0.5, blue 0, alpha
// 1 gives "RGBA(1.0, 0.5, 0.0, 1.0)".
std::string ToStringC(Color& c) { return "RGBA(" + N(c.r) + ", " + N(c.g) + ", " + N(c.b) + ", " + N(c.a) + ")"; }

float Mag3(Vector3& v) { return v.magnitude(); }
float SqrMag3(Vector3& v) { return v.sqrMagnitude(); }
// Returns a new vector and leaves v alone, unlike Normalize3 below, which writes the result back
// through the reference.
Vector3 Normalized3(Vector3& v) { return v.normalized(); }
void Normalize3(Vector3& v) { v = v.normalized(); }
// Works on the bound object itself through the reference; taken by value, the assignment would be
// lost.
void Set3(Vector3& v, float x, float y, float z) { v = {x, y, z}; }
// Operands come by value, so neither input changes and the sum is a new vector.
Vector3 Add3(Vector3 a, Vector3 b) { return a + b; }
Vector3 Sub3(Vector3 a, Vector3 b) { return a - b; }
// Bound to scripts as Scale, it takes one float for all three components: 1, 2, 3 scaled by 2
// gives 2, 4, 6. It does not multiply two vectors component by component.
Vector3 Mul3(Vector3 a, float s) { return a * s; }
// The constants are returned by value on each read, so a script that modifies Vector3.zero spoils
// its own copy and not the constant.
Vector3 Zero3() { return Vector3::zero(); }
Vector3 One3() { return Vector3::one(); }
Vector3 Up3() { return Vector3::up(); }
Vector3 Forward3() { return Vector3::forward(); }
Vector3 Right3() { return Vector3::right(); }
bool Equals3(Vector3& a, Vector3 b) { return a == b; }

float Mag2(Vector2& v) { return v.magnitude(); }
Vector2 Normalized2(Vector2& v) { return v.normalized(); }
void Set2(Vector2& v, float x, float y) { v = {x, y}; }
Vector2 Zero2() { return Vector2::zero(); }
Vector2 One2() { return Vector2::one(); }
Vector2 Add2(Vector2 a, Vector2 b) { return a + b; }
Vector2 Sub2(Vector2 a, Vector2 b) { return a - b; }

Quaternion IdentityQ() { return Quaternion::identity(); }
Quaternion EulerQ(float x, float y, float z) { return Quaternion::Euler(x, y, z); }
// The vector form of Euler, registered beside the one with three floats under the same script
// name.
Quaternion EulerQv(Vector3 e) { return Quaternion::Euler(e); }
Vector3 EulerAnglesGet(Quaternion& q) { return q.eulerAngles(); }
// Replaces the whole rotation. Reading the angles back may give other numbers than were set,
// because different angle triples can describe the same rotation. As the getter returns a copy, a
// change to one angle takes effect only when the whole vector is assigned.
void EulerAnglesSet(Quaternion& q, Vector3 e) { q = Quaternion::Euler(e); }
// Quaternion multiplication is not commutative, so swapping a and b would give a different
// rotation.
Quaternion MulQ(Quaternion a, Quaternion b) { return a * b; }
Vector3 RotateQ(Quaternion q, Vector3 v) { return q * v; }
/// The angle comes back in the result array, the axis in the box passed.
void ToAngleAxis(Quaternion& q, float& angle, Vector3& axis) {
  // The formulas below hold for unit length only, and scripts can write x, y, z and w freely, so a
  // normalized copy is used and q itself stays as it was.
  Quaternion n = q.normalized();
  // Rounding can leave w a little beyond 1, where acos and the square root below would both give
  // NaN.
  float w = velmar::Mathf::Clamp(n.w, -1.0f, 1.0f);
  // For a unit quaternion w is the cosine of half the angle, hence the doubling. With w about
  // 0.7071 acos gives 45 degrees, so the result is 90; the range is 0 to 360.
  angle = 2.0f * std::acos(w) * velmar::Mathf::Rad2Deg;
  // The sine of half the angle, which is also the length of the x, y, z part.
  float s = std::sqrt(1.0f - w * w);
  // Near 0 or 360 degrees the sine vanishes and the axis is undefined, so a fixed one is returned
  // instead of dividing by almost zero. Otherwise y and w of 0.7071 give 0.7071 / 0.7071, the axis
  // 0, 1, 0.
  axis = s < 1e-6f ? Vector3::right() : Vector3{n.x / s, n.y / s, n.z / s};
}

Color WhiteC() { return Color::white(); }
Color BlackC() { return Color::black(); }
Color ClearC() { return Color::clear(); }

}  // namespace

void Vector2Wrap::Register(zyn_context* ctx) {
  // zero and one have a getter and no setter, so scripts cannot replace the constants.
  ClassDef<Vector2>("VelmarEngine", "Vector2")
      .constructor<&New<Vector2>, &New<Vector2, float, float>>()
      .field<&Vector2::x>("x")
      .field<&Vector2::y>("y")
      .readonly<&Mag2>("magnitude")
      .readonly<&Normalized2>("normalized")
      .static_property<&Zero2>("zero")
      .static_property<&One2>("one")
      .method<&Set2>("Set")
      .method<&ToString2>("ToString")
      .static_method<&Vector2::Distance>("Distance")
      .static_method<&Vector2::Dot>("Dot")
      .static_method<&Vector2::Lerp>("Lerp")
      .static_method<&Add2>("Add")
      .static_method<&Sub2>("Sub")
      .Register(ctx);
}

void Vector3Wrap::Register(zyn_context* ctx) {
  // The constructors differ in argument count; the form with two floats leaves z to Vector3
  // itself.
  ClassDef<Vector3>("VelmarEngine", "Vector3")
      .constructor<&New<Vector3>, &New<Vector3, float, float>, &New<Vector3, float, float, float>>()
      .field<&Vector3::x>("x")
      .field<&Vector3::y>("y")
      .field<&Vector3::z>("z")
      .readonly<&Mag3>("magnitude")
      .readonly<&SqrMag3>("sqrMagnitude")
      .readonly<&Normalized3>("normalized")
      .static_property<&Zero3>("zero")
      .static_property<&One3>("one")
      .static_property<&Up3>("up")
      .static_property<&Forward3>("forward")
      .static_property<&Right3>("right")
      .method<&Set3>("Set")
      .method<&Normalize3>("Normalize")
      .method<&Equals3>("Equals")
      .method<&ToString3>("ToString")
      .static_method<&Vector3::Distance>("Distance")
      .static_method<&Vector3::Dot>("Dot")
      .static_method<&Vector3::Cross>("Cross")
      .static_method<&Vector3::Lerp>("Lerp")
      .static_method<&Vector3::MoveTowards>("MoveTowards")
      .static_method<&Vector3::Angle>("Angle")
      .static_method<&Add3>("Add")
      .static_method<&Sub3>("Sub")
      .static_method<&Mul3>("Scale")
      .Register(ctx);
}

void Vector4Wrap::Register(zyn_context* ctx) {
  ClassDef<Vector4>("VelmarEngine", "Vector4")
      .constructor<&New<Vector4>, &New<Vector4, float, float, float, float>>()
      .field<&Vector4::x>("x")
      .field<&Vector4::y>("y")
      .field<&Vector4::z>("z")
      .field<&Vector4::w>("w")
      .method<&ToString4>("ToString")
      .static_method<&Vector4::Dot>("Dot")
      .Register(ctx);
}

void QuaternionWrap::Register(zyn_context* ctx) {
  // The constructor with four floats takes raw components and this binding does not normalize
  // them.
  ClassDef<Quaternion>("VelmarEngine", "Quaternion")
      .constructor<&New<Quaternion>, &New<Quaternion, float, float, float, float>>()
      .field<&Quaternion::x>("x")
      .field<&Quaternion::y>("y")
      .field<&Quaternion::z>("z")
      .field<&Quaternion::w>("w")
      .property<&EulerAnglesGet, &EulerAnglesSet>("eulerAngles")
      .static_property<&IdentityQ>("identity")
      .method<&ToAngleAxis>("ToAngleAxis")
      .method<&ToStringQ>("ToString")
      .static_method<&EulerQ, &EulerQv>("Euler")
      .static_method<&Quaternion::AngleAxis>("AngleAxis")
      .static_method<&Quaternion::Slerp>("Slerp")
      .static_method<&Quaternion::Lerp>("Lerp")
      .static_method<&Quaternion::Inverse>("Inverse")
      .static_method<&Quaternion::Angle>("Angle")
      .static_method<&Quaternion::LookRotation>("LookRotation")
      .static_method<&MulQ>("Multiply")
      .static_method<&RotateQ>("Rotate")
      .Register(ctx);
}

void ColorWrap::Register(zyn_context* ctx) {
  // The form with three floats leaves alpha to Color's own constructor.
  ClassDef<Color>("VelmarEngine", "Color")
      .constructor<&New<Color>, &New<Color, float, float, float>, &New<Color, float, float, float, float>>()
      .field<&Color::r>("r")
      .field<&Color::g>("g")
      .field<&Color::b>("b")
      .field<&Color::a>("a")
      .static_property<&WhiteC>("white")
      .static_property<&BlackC>("black")
      .static_property<&ClearC>("clear")
      .method<&ToStringC>("ToString")
      .static_method<&Color::Lerp>("Lerp")
      .Register(ctx);
}

void Color32Wrap::Register(zyn_context* ctx) {
  // Channels are whole bytes from 0 to 255 here, while Color holds floats, so numbers cannot be
  // carried from one to the other unscaled.
  ClassDef<Color32>("VelmarEngine", "Color32")
      .constructor<&New<Color32>, &New<Color32, uint8_t, uint8_t, uint8_t, uint8_t>>()
      .field<&Color32::r>("r")
      .field<&Color32::g>("g")
      .field<&Color32::b>("b")
      .field<&Color32::a>("a")
      .Register(ctx);
}

void RectWrap::Register(zyn_context* ctx) {
  // Position and size are separate fields, so a script that changes x or y moves the rect and
  // keeps its width and height.
  ClassDef<Rect>("VelmarEngine", "Rect")
      .constructor<&New<Rect>, &New<Rect, float, float, float, float>>()
      .field<&Rect::x>("x")
      .field<&Rect::y>("y")
      .field<&Rect::width>("width")
      .field<&Rect::height>("height")
      .Register(ctx);
}

void RectOffsetWrap::Register(zyn_context* ctx) {
  // The four edges are whole numbers that scripts can write; horizontal and vertical are
  // read-only, so they are changed through the edges.
  ClassDef<RectOffset>("VelmarEngine", "RectOffset")
      .constructor<&New<RectOffset>, &New<RectOffset, int32_t, int32_t, int32_t, int32_t>>()
      .field<&RectOffset::left>("left")
      .field<&RectOffset::right>("right")
      .field<&RectOffset::top>("top")
      .field<&RectOffset::bottom>("bottom")
      .readonly<&RectOffset::horizontal>("horizontal")
      .readonly<&RectOffset::vertical>("vertical")
      .method<&RectOffset::Add>("Add")
      .method<&RectOffset::Remove>("Remove")
      .Register(ctx);
}

void BoundsWrap::Register(zyn_context* ctx) {
  // Center and extents are bound as separate fields, so writing one leaves the other as it was.
  ClassDef<Bounds>("VelmarEngine", "Bounds")
      .constructor<&New<Bounds>, &New<Bounds, Vector3, Vector3>>()
      .field<&Bounds::center>("center")
      .field<&Bounds::extents>("extents")
      .Register(ctx);
}

}  // namespace game::wrap
