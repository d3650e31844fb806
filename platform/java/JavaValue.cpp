#include "platform/java/JavaValue.h"

#include <cmath>
#include <limits>
#include <type_traits>

#include "engine/core/NumberFormat.h"
#include "platform/java/JavaObject.h"

namespace platform {

std::string_view JavaTypeName(JavaType t) noexcept {
  switch (t) {
    case JavaType::Void:
      return "void";
    case JavaType::Boolean:
      return "boolean";
    case JavaType::Int:
      return "int";
    case JavaType::Long:
      return "long";
    case JavaType::Float:
      return "float";
    case JavaType::Double:
      return "double";
    case JavaType::String:
      return "java.lang.String";
    case JavaType::Object:
      return "java.lang.Object";
  }
  return "void";
}

std::optional<JavaType> JavaTypeFromName(std::string_view name) noexcept {
  struct Entry {
    std::string_view name;
    JavaType type;
  };
  static constexpr Entry kNames[] = {
      {"void", JavaType::Void},
      {"Void", JavaType::Void},
      {"System.Void", JavaType::Void},
      {"boolean", JavaType::Boolean},
      {"bool", JavaType::Boolean},
      {"Boolean", JavaType::Boolean},
      {"System.Boolean", JavaType::Boolean},
      {"int", JavaType::Int},
      {"Int32", JavaType::Int},
      {"System.Int32", JavaType::Int},
      {"long", JavaType::Long},
      {"Int64", JavaType::Long},
      {"System.Int64", JavaType::Long},
      {"float", JavaType::Float},
      {"Single", JavaType::Float},
      {"System.Single", JavaType::Float},
      {"double", JavaType::Double},
      {"Double", JavaType::Double},
      {"System.Double", JavaType::Double},
      {"string", JavaType::String},
      {"String", JavaType::String},
      {"System.String", JavaType::String},
      {"java.lang.String", JavaType::String},
      {"JavaObject", JavaType::Object},
      {"JavaClass", JavaType::Object},
      {"object", JavaType::Object},
      {"Object", JavaType::Object},
      {"java.lang.Object", JavaType::Object},
  };
  for (const Entry& e : kNames) {
    if (e.name == name) return e.type;
  }
  return std::nullopt;
}

namespace {

[[noreturn]] void Mismatch(const JavaValue& value, JavaType to) {
  throw JavaException("java.lang.ClassCastException: " + JavaValueText(value) + " cannot be converted to " +
                      std::string(JavaTypeName(to)));
}

// Java's narrowing of a double to an integral type: NaN is 0, out of range saturates.
template <typename I>
I Narrow(double d) {
  if (std::isnan(d)) return 0;
  if (d <= static_cast<double>(std::numeric_limits<I>::min())) return std::numeric_limits<I>::min();
  if (d >= static_cast<double>(std::numeric_limits<I>::max())) return std::numeric_limits<I>::max();
  return static_cast<I>(d);
}

}  // namespace

JavaValue ConvertJavaResult(const JavaValue& value, JavaType to) {
  if (to == JavaType::Void) return JavaValue{};
  const bool isNumber = std::holds_alternative<int32_t>(value) || std::holds_alternative<int64_t>(value) ||
                        std::holds_alternative<float>(value) || std::holds_alternative<double>(value);
  auto asDouble = [&]() -> double {
    return std::visit(
        [](const auto& v) -> double {
          using V = std::decay_t<decltype(v)>;
          if constexpr (std::is_arithmetic_v<V> && !std::is_same_v<V, bool>) {
            return static_cast<double>(v);
          } else {
            return 0.0;
          }
        },
        value);
  };
  switch (to) {
    case JavaType::Boolean:
      if (std::holds_alternative<bool>(value)) return value;
      Mismatch(value, to);
    case JavaType::Int:
      if (std::holds_alternative<int32_t>(value)) return value;
      if (std::holds_alternative<int64_t>(value)) return static_cast<int32_t>(std::get<int64_t>(value));
      if (isNumber) return Narrow<int32_t>(asDouble());
      Mismatch(value, to);
    case JavaType::Long:
      if (std::holds_alternative<int64_t>(value)) return value;
      if (std::holds_alternative<int32_t>(value)) return static_cast<int64_t>(std::get<int32_t>(value));
      if (isNumber) return Narrow<int64_t>(asDouble());
      Mismatch(value, to);
    case JavaType::Float:
      if (isNumber) return static_cast<float>(asDouble());
      Mismatch(value, to);
    case JavaType::Double:
      if (isNumber) return asDouble();
      Mismatch(value, to);
    case JavaType::String:
      if (std::holds_alternative<std::monostate>(value) || std::holds_alternative<std::string>(value)) return value;
      Mismatch(value, to);
    case JavaType::Object:
      // Every Java value is an object (boxed if primitive); strings stay strings.
      return value;
    case JavaType::Void:
      break;
  }
  return JavaValue{};
}

std::string JavaValueText(const JavaValue& value) {
  return std::visit(
      [](const auto& v) -> std::string {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::monostate>) {
          return "null";
        } else if constexpr (std::is_same_v<V, bool>) {
          return v ? "true" : "false";
        } else if constexpr (std::is_same_v<V, int32_t> || std::is_same_v<V, int64_t>) {
          return std::to_string(v);
        } else if constexpr (std::is_same_v<V, float> || std::is_same_v<V, double>) {
          return velmar::NumberToText(static_cast<double>(v));
        } else if constexpr (std::is_same_v<V, std::string>) {
          return v;
        } else {
          return v.Get() ? v->className() + "@" + std::to_string(v->GetInstanceID()) : "null";
        }
      },
      value);
}

std::string JavaArgsText(const JavaArgs& args) {
  std::string out = "[";
  for (size_t i = 0; i < args.size(); ++i) {
    if (i) out += ", ";
    out += JavaValueText(args[i]);
  }
  return out + "]";
}

const std::string& JavaStringArg(const JavaArgs& args, size_t i, std::string_view method) {
  if (i >= args.size() || !std::holds_alternative<std::string>(args[i]))
    throw JavaException("java.lang.NoSuchMethodError: " + std::string(method) + " with arguments " +
                        JavaArgsText(args));
  return std::get<std::string>(args[i]);
}

}  // namespace platform
