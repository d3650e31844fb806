// Conversions between generic script values (VarValue) and host types, for
// array elements, ArrayHelper and results of script callbacks. Integers take
// numbers rounded half to even and refuse values out of their range; a value
// that reads as nothing converts to nothing but a class or the generic value.
#pragma once

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "engine/core/Ref.h"
#include "engine/core/Type.h"
#include "host/script/Agent.h"
#include "host/script/ValueTypes.h"
#include "host/script/VarValue.h"

namespace game {

template <typename T>
struct IsRef : std::false_type {};

namespace detail {
template <typename T, bool = std::is_enum_v<T>>
struct IntegerOf {
  using type = T;
};
template <typename T>
struct IntegerOf<T, true> {
  using type = std::underlying_type_t<T>;
};
}  // namespace detail
template <typename U>
struct IsRef<velmar::Ref<U>> : std::true_type {
  using element = U;
};

/// Text of a number as the host shows it (shortest form that reads back the same).
std::string NumberText(double d);
/// Parses a number the way a conversion from a string does; throws std::invalid_argument when it is none.
double ParseNumber(const std::string& s);
/// Short class name of an object for failure texts.
std::string ClassNameOf(const velmar::VelmarObject* o);

template <typename T>
T FromVar(const VarValue& v) {
  if constexpr (std::is_same_v<T, VarValue>) {
    return v;
  } else if constexpr (std::is_same_v<T, VarArray>) {
    if (v.isArray()) return v.asArray();
    if (v.isNull()) return {};
    throw std::invalid_argument("cannot convert " + v.ToString() + " to an array");
  } else if constexpr (std::is_same_v<T, bool>) {
    if (v.isBool()) return v.asBool();
    if (v.isNumber()) return v.asNumber() != 0;
    if (v.isString()) {
      std::string s = v.asString();
      for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (s == "true") return true;
      if (s == "false") return false;
    }
    throw std::invalid_argument("cannot convert " + v.ToString() + " to a boolean");
  } else if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>) {
    double d;
    if (v.isNumber()) {
      d = v.asNumber();
    } else if (v.isBool()) {
      d = v.asBool() ? 1 : 0;
    } else if (v.isString()) {
      d = ParseNumber(v.asString());
    } else {
      throw std::invalid_argument("cannot convert " + v.ToString() + " to a number");
    }
    if constexpr (std::is_floating_point_v<T>) {
      return static_cast<T>(d);
    } else {
      using I = typename detail::IntegerOf<T>::type;
      double r = std::nearbyint(d);  // ties to even
      if (!(r >= static_cast<double>(std::numeric_limits<I>::min()) &&
            r <= static_cast<double>(std::numeric_limits<I>::max())))
        throw std::out_of_range("value " + NumberText(d) + " is out of range for the element type");
      return static_cast<T>(static_cast<I>(r));
    }
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (v.isString()) return v.asString();
    if (v.isNumber()) return NumberText(v.asNumber());
    if (v.isBool()) return v.asBool() ? "True" : "False";
    throw std::invalid_argument("cannot convert " + v.ToString() + " to a string");
  } else if constexpr (IsRef<T>::value) {
    using U = typename IsRef<T>::element;
    if (!v.isObject()) throw std::invalid_argument("cannot convert " + v.ToString() + " to " + U::StaticType().Name());
    velmar::VelmarObject* o = v.asObject();
    if (!o->GetType().IsOrDerivesFrom(U::StaticType()))
      throw std::invalid_argument("cannot convert " + ClassNameOf(o) + " to " + U::StaticType().Name());
    return T(static_cast<U*>(o));
  } else if constexpr (BoxedValue<T>) {
    if (v.isObject() && &v.asObject()->GetType() == &Agent<T>::StaticType())
      return static_cast<Agent<T>*>(v.asObject())->target;
    throw std::invalid_argument("cannot convert " + v.ToString() + " to " + ValueTypeName<T>::value);
  } else {
    static_assert(sizeof(T) == 0, "no conversion from a script value to this type");
  }
}

template <typename T>
VarValue ToVar(const T& x) {
  if constexpr (std::is_same_v<T, VarValue> || std::is_same_v<T, VarArray>) {
    return VarValue(x);
  } else if constexpr (std::is_same_v<T, bool>) {
    return VarValue(x);
  } else if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>) {
    return VarValue(static_cast<double>(x));
  } else if constexpr (std::is_same_v<T, std::string>) {
    return VarValue(x);
  } else if constexpr (IsRef<T>::value) {
    return VarValue(velmar::Ref<velmar::VelmarObject>(x.Get()));
  } else if constexpr (BoxedValue<T>) {
    return VarValue(velmar::Ref<velmar::VelmarObject>(velmar::MakeRef<Agent<T>>(x)));
  } else {
    static_assert(sizeof(T) == 0, "no conversion from this type to a script value");
  }
}

}  // namespace game
