// VarValue: a script value read without a declared type (the generic reader):
// nothing, a boolean, a number (always a double), a string, a host object, or
// an array of such values.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/VelmarObject.h"

namespace game {

struct VarValue;
using VarArray = std::vector<VarValue>;

struct VarValue {
  using Storage = std::variant<std::monostate, bool, double, std::string, velmar::Ref<velmar::VelmarObject>, VarArray>;
  Storage v;

  VarValue() = default;
  VarValue(std::nullptr_t) {}
  VarValue(bool b) : v(b) {}
  VarValue(double d) : v(d) {}
  VarValue(std::string s) : v(std::move(s)) {}
  VarValue(const char* s) : v(std::string(s)) {}
  VarValue(velmar::Ref<velmar::VelmarObject> o) : v(std::move(o)) {
    if (!std::get<velmar::Ref<velmar::VelmarObject>>(v).Get()) v = std::monostate{};
  }
  VarValue(VarArray a) : v(std::move(a)) {}

  [[nodiscard]] bool isNull() const noexcept { return std::holds_alternative<std::monostate>(v); }
  [[nodiscard]] bool isBool() const noexcept { return std::holds_alternative<bool>(v); }
  [[nodiscard]] bool isNumber() const noexcept { return std::holds_alternative<double>(v); }
  [[nodiscard]] bool isString() const noexcept { return std::holds_alternative<std::string>(v); }
  [[nodiscard]] bool isObject() const noexcept { return std::holds_alternative<velmar::Ref<velmar::VelmarObject>>(v); }
  [[nodiscard]] bool isArray() const noexcept { return std::holds_alternative<VarArray>(v); }
  [[nodiscard]] bool asBool() const { return std::get<bool>(v); }
  [[nodiscard]] double asNumber() const { return std::get<double>(v); }
  [[nodiscard]] const std::string& asString() const { return std::get<std::string>(v); }
  [[nodiscard]] velmar::VelmarObject* asObject() const { return std::get<velmar::Ref<velmar::VelmarObject>>(v).Get(); }
  [[nodiscard]] const VarArray& asArray() const { return std::get<VarArray>(v); }

  /// The value's text as scripts and logs show it (numbers in their shortest form).
  [[nodiscard]] std::string ToString() const;
};

}  // namespace game
