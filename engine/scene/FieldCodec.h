// FieldCodec<V>: how one kind of serialized value reads from JSON, writes to
// JSON and is fixed up when a tree is copied. Field tables pick the codec of
// each field's type at compile time; a type without a codec does not compile.
//
//   bool                      true / false
//   integers                  JSON integers in the type's range (2.0 is taken as 2)
//   float, double             numbers; "NaN", "Infinity", "-Infinity" for values JSON cannot hold
//   std::string               strings
//   enumerations              the integer value, or a name when EnumNames<E> lists them
//   Vector2/3/4, Quaternion   [x, y(, z(, w))]
//   Color                     [r, g, b, a]         Color32     [r, g, b, a], each 0 … 255
//   Rect                      [x, y, width, height] RectOffset [left, right, top, bottom]
//   Bounds                    [cx, cy, cz, ex, ey, ez] (centre, extents)
//   std::vector<V>            arrays of V
//   Ref<T>                    references (FieldContext.h); copies point into the copied tree
//   structs                   objects, when the struct declares its fields (FieldTable.h)
#pragma once

#include <array>
#include <charconv>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Bounds.h"
#include "engine/core/Color.h"
#include "engine/core/Color32.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Rect.h"
#include "engine/core/RectOffset.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector.h"
#include "engine/scene/FieldContext.h"

namespace velmar {

// Enumerations read and write by the names of EnumNames<E> (engine/core/EnumNames.h) when it lists them.

template <typename V>
struct FieldCodec;  // no codec for V: declare one, or serialize the field with FieldTable::AddCustom

namespace field_codec {

inline bool Fail(FieldReadContext& ctx, std::string what) {
  ctx.error = std::move(what);
  return false;
}

/// Reads a number, or one of the names of the values JSON has no numbers for.
inline bool ReadDouble(const nlohmann::json& j, double& out) {
  if (j.is_number()) {
    out = j.get<double>();
    return true;
  }
  if (j.is_string()) {
    const std::string& s = j.get_ref<const std::string&>();
    if (s == "NaN")
      out = std::numeric_limits<double>::quiet_NaN();
    else if (s == "Infinity")
      out = std::numeric_limits<double>::infinity();
    else if (s == "-Infinity")
      out = -std::numeric_limits<double>::infinity();
    else
      return false;
    return true;
  }
  return false;
}

inline nlohmann::json WriteDouble(double d) {
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
  return d;
}

/// A float written with the fewest digits that read back to the same float
/// ("0.1", not the 17 digits of its double).
inline nlohmann::json WriteFloat(float f) {
  if (!std::isfinite(f)) return WriteDouble(f);
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
  if (ec != std::errc{}) return static_cast<double>(f);
  double d = 0;
  std::from_chars(buf, end, d);
  if (d == std::trunc(d) && std::fabs(d) < 9.0e15) return static_cast<int64_t>(d);
  return d;
}

inline bool ReadFloat(const nlohmann::json& j, float& out) {
  double d = 0;
  if (!ReadDouble(j, d)) return false;
  if (std::isfinite(d) && std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return false;
  out = static_cast<float>(d);
  return true;
}

template <typename I>
bool ReadInteger(const nlohmann::json& j, I& out) {
  if (j.is_number_unsigned()) {
    const uint64_t u = j.get<uint64_t>();
    if (!std::in_range<I>(u)) return false;
    out = static_cast<I>(u);
    return true;
  }
  if (j.is_number_integer()) {
    const int64_t i = j.get<int64_t>();
    if (!std::in_range<I>(i)) return false;
    out = static_cast<I>(i);
    return true;
  }
  if (j.is_number_float()) {
    // Tools that only know doubles write integers as 2.0.
    const double d = j.get<double>();
    if (d != std::trunc(d) || d < -9.2e18 || d > 1.8e19) return false;
    if (d < 0 ? !std::in_range<I>(static_cast<int64_t>(d)) : !std::in_range<I>(static_cast<uint64_t>(d))) {
      return false;
    }
    out = static_cast<I>(d);
    return true;
  }
  return false;
}

/// Values made of N floats, written as an array.
template <typename V, size_t N>
struct FloatTuple {
  static bool Read(const nlohmann::json& j, V& out, FieldReadContext& ctx) {
    std::array<float, N> f{};
    if (!j.is_array() || j.size() != N) return Fail(ctx, "expected an array of " + std::to_string(N) + " numbers");
    for (size_t i = 0; i < N; ++i) {
      if (!ReadFloat(j[i], f[i])) return Fail(ctx, "expected an array of " + std::to_string(N) + " numbers");
    }
    out = FieldCodec<V>::From(f);
    return true;
  }
  static nlohmann::json Write(const V& v, FieldWriteContext&) {
    nlohmann::json a = nlohmann::json::array();
    for (float f : FieldCodec<V>::To(v)) a.push_back(WriteFloat(f));
    return a;
  }
  static void Remap(V&, FieldCopyContext&) {}
};

/// Values made of N integers of type I, written as an array.
template <typename V, typename I, size_t N>
struct IntTuple {
  static bool Read(const nlohmann::json& j, V& out, FieldReadContext& ctx) {
    std::array<I, N> n{};
    const std::string want = "expected an array of " + std::to_string(N) + " integers from " +
                             std::to_string(std::numeric_limits<I>::min()) + " to " +
                             std::to_string(std::numeric_limits<I>::max());
    if (!j.is_array() || j.size() != N) return Fail(ctx, want);
    for (size_t i = 0; i < N; ++i) {
      if (!ReadInteger(j[i], n[i])) return Fail(ctx, want);
    }
    out = FieldCodec<V>::From(n);
    return true;
  }
  static nlohmann::json Write(const V& v, FieldWriteContext&) {
    nlohmann::json a = nlohmann::json::array();
    for (I i : FieldCodec<V>::To(v)) a.push_back(static_cast<int64_t>(i));
    return a;
  }
  static void Remap(V&, FieldCopyContext&) {}
};

/// Codecs of values that hold no references.
struct NoRemap {
  template <typename V>
  static void Remap(V&, FieldCopyContext&) {}
};

}  // namespace field_codec

template <>
struct FieldCodec<bool> : field_codec::NoRemap {
  static bool Read(const nlohmann::json& j, bool& out, FieldReadContext& ctx) {
    if (!j.is_boolean()) return field_codec::Fail(ctx, "expected true or false");
    out = j.get<bool>();
    return true;
  }
  static nlohmann::json Write(bool v, FieldWriteContext&) { return v; }
};

template <typename I>
requires(std::is_integral_v<I> && !std::is_same_v<I, bool>) struct FieldCodec<I> : field_codec::NoRemap {
  static bool Read(const nlohmann::json& j, I& out, FieldReadContext& ctx) {
    if (field_codec::ReadInteger(j, out)) return true;
    return field_codec::Fail(ctx, "expected an integer from " + std::to_string(std::numeric_limits<I>::min()) + " to " +
                                      std::to_string(std::numeric_limits<I>::max()));
  }
  static nlohmann::json Write(I v, FieldWriteContext&) { return v; }
};

template <>
struct FieldCodec<float> : field_codec::NoRemap {
  static bool Read(const nlohmann::json& j, float& out, FieldReadContext& ctx) {
    return field_codec::ReadFloat(j, out) || field_codec::Fail(ctx, "expected a number in the range of a float");
  }
  static nlohmann::json Write(float v, FieldWriteContext&) { return field_codec::WriteFloat(v); }
};

template <>
struct FieldCodec<double> : field_codec::NoRemap {
  static bool Read(const nlohmann::json& j, double& out, FieldReadContext& ctx) {
    return field_codec::ReadDouble(j, out) || field_codec::Fail(ctx, "expected a number");
  }
  static nlohmann::json Write(double v, FieldWriteContext&) { return field_codec::WriteDouble(v); }
};

template <>
struct FieldCodec<std::string> : field_codec::NoRemap {
  static bool Read(const nlohmann::json& j, std::string& out, FieldReadContext& ctx) {
    if (!j.is_string()) return field_codec::Fail(ctx, "expected a string");
    out = j.get<std::string>();
    return true;
  }
  static nlohmann::json Write(const std::string& v, FieldWriteContext&) { return v; }
};

template <typename E>
requires std::is_enum_v<E>
struct FieldCodec<E> : field_codec::NoRemap {
  using U = std::underlying_type_t<E>;
  static constexpr bool kNamed = requires { EnumNames<E>::values; };

  static bool Read(const nlohmann::json& j, E& out, FieldReadContext& ctx) {
    if constexpr (kNamed) {
      if (j.is_string()) {
        for (const auto& [value, name] : EnumNames<E>::values) {
          if (j.get_ref<const std::string&>() == name) {
            out = value;
            return true;
          }
        }
        return field_codec::Fail(ctx, "\"" + j.get<std::string>() + "\" names no value of the enumeration");
      }
    }
    U u{};
    if (!field_codec::ReadInteger(j, u)) {
      return field_codec::Fail(ctx, kNamed ? "expected a value name or an integer" : "expected an integer");
    }
    out = static_cast<E>(u);
    return true;
  }
  static nlohmann::json Write(E v, FieldWriteContext&) {
    if constexpr (kNamed) {
      for (const auto& [value, name] : EnumNames<E>::values) {
        if (value == v) return name;
      }
    }
    return static_cast<U>(v);
  }
};

template <>
struct FieldCodec<Vector2> : field_codec::FloatTuple<Vector2, 2> {
  static Vector2 From(const std::array<float, 2>& f) { return {f[0], f[1]}; }
  static std::array<float, 2> To(const Vector2& v) { return {v.x, v.y}; }
};
template <>
struct FieldCodec<Vector3> : field_codec::FloatTuple<Vector3, 3> {
  static Vector3 From(const std::array<float, 3>& f) { return {f[0], f[1], f[2]}; }
  static std::array<float, 3> To(const Vector3& v) { return {v.x, v.y, v.z}; }
};
template <>
struct FieldCodec<Vector4> : field_codec::FloatTuple<Vector4, 4> {
  static Vector4 From(const std::array<float, 4>& f) { return {f[0], f[1], f[2], f[3]}; }
  static std::array<float, 4> To(const Vector4& v) { return {v.x, v.y, v.z, v.w}; }
};
template <>
struct FieldCodec<Quaternion> : field_codec::FloatTuple<Quaternion, 4> {
  static Quaternion From(const std::array<float, 4>& f) { return {f[0], f[1], f[2], f[3]}; }
  static std::array<float, 4> To(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
};
template <>
struct FieldCodec<Color> : field_codec::FloatTuple<Color, 4> {
  static Color From(const std::array<float, 4>& f) { return {f[0], f[1], f[2], f[3]}; }
  static std::array<float, 4> To(const Color& c) { return {c.r, c.g, c.b, c.a}; }
};
template <>
struct FieldCodec<Rect> : field_codec::FloatTuple<Rect, 4> {
  static Rect From(const std::array<float, 4>& f) { return {f[0], f[1], f[2], f[3]}; }
  static std::array<float, 4> To(const Rect& r) { return {r.x, r.y, r.width, r.height}; }
};
template <>
struct FieldCodec<Bounds> : field_codec::FloatTuple<Bounds, 6> {
  static Bounds From(const std::array<float, 6>& f) {
    Bounds b;
    b.center = {f[0], f[1], f[2]};
    b.extents = {f[3], f[4], f[5]};
    return b;
  }
  static std::array<float, 6> To(const Bounds& b) {
    return {b.center.x, b.center.y, b.center.z, b.extents.x, b.extents.y, b.extents.z};
  }
};
template <>
struct FieldCodec<Color32> : field_codec::IntTuple<Color32, uint8_t, 4> {
  static Color32 From(const std::array<uint8_t, 4>& n) { return {n[0], n[1], n[2], n[3]}; }
  static std::array<uint8_t, 4> To(const Color32& c) { return {c.r, c.g, c.b, c.a}; }
};
template <>
struct FieldCodec<RectOffset> : field_codec::IntTuple<RectOffset, int, 4> {
  static RectOffset From(const std::array<int, 4>& n) { return {n[0], n[1], n[2], n[3]}; }
  static std::array<int, 4> To(const RectOffset& o) { return {o.left, o.right, o.top, o.bottom}; }
};

template <typename V>
struct FieldCodec<std::vector<V>> {
  static bool Read(const nlohmann::json& j, std::vector<V>& out, FieldReadContext& ctx) {
    if (!j.is_array()) return field_codec::Fail(ctx, "expected an array");
    std::vector<V> values(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      if (!FieldCodec<V>::Read(j[i], values[i], ctx)) {
        ctx.error = "element " + std::to_string(i) + ": " + ctx.error;
        return false;
      }
    }
    out = std::move(values);
    return true;
  }
  static nlohmann::json Write(const std::vector<V>& v, FieldWriteContext& ctx) {
    nlohmann::json a = nlohmann::json::array();
    for (const V& e : v) a.push_back(FieldCodec<V>::Write(e, ctx));
    return a;
  }
  static void Remap(std::vector<V>& v, FieldCopyContext& ctx) {
    for (V& e : v) FieldCodec<V>::Remap(e, ctx);
  }
};

template <typename T>
struct FieldCodec<Ref<T>> {
  static bool Read(const nlohmann::json& j, Ref<T>& out, FieldReadContext& ctx) {
    if (j.is_null()) {
      out = nullptr;
      return true;
    }
    Ref<VelmarObject> found;
    if (!ctx.ResolveReference(j, T::StaticType(), found)) return false;
    out = StaticRefCast<T>(found);
    return true;
  }
  static nlohmann::json Write(const Ref<T>& v, FieldWriteContext& ctx) {
    return v.IsAlive() ? ctx.WriteReference(*v) : nlohmann::json();
  }
  static void Remap(Ref<T>& v, FieldCopyContext& ctx) {
    if (!v.Get()) return;
    // The copy of an object is of the same type as the original.
    VelmarObject* mapped = ctx.Remap(v.Get());
    if (mapped != v.Get()) v = Ref<T>(static_cast<T*>(mapped));
  }
};

namespace field_codec {
/// True for field values that hold strong references to engine objects.
template <typename V>
struct HoldsReferences : std::false_type {};
template <typename T>
struct HoldsReferences<Ref<T>> : std::true_type {};
template <typename V>
struct HoldsReferences<std::vector<V>> : HoldsReferences<V> {};
}  // namespace field_codec

}  // namespace velmar
