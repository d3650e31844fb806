// Marshal<T>: how a value of host type T crosses the script boundary.
//   Stored Read(ctx, index)  the typed reader of a parameter of type T
//   void Push(ctx, value)    the pusher of a result of type T
//   bool Matches(value)      the overload test on a generically read argument
//   ScriptType Script()      what the type is on the script side (the API reference's type)
// The generated wrappers (wrap/WrapCore.h) pick these by declared type.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "host/script/Agent.h"
#include "host/script/Bind.h"
#include "host/script/Convert.h"
#include "host/script/Failure.h"
#include "host/script/HostArray.h"
#include "host/script/Native.h"
#include "host/script/ScriptType.h"
#include "host/script/ValueTypes.h"
#include "host/script/ZynScriptManager.h"

namespace game {

template <typename T, typename Enable = void>
struct Marshal {
  static_assert(sizeof(T) == 0, "this type cannot cross the script boundary; add a Marshal specialisation");
};

namespace detail {

/// Double to integer toward zero, saturating at the type's limits (NaN gives 0).
template <typename I>
I TruncateTo(double d) noexcept {
  if (std::isnan(d)) return 0;
  if (d <= static_cast<double>(std::numeric_limits<I>::min())) return std::numeric_limits<I>::min();
  if (d >= static_cast<double>(std::numeric_limits<I>::max())) return std::numeric_limits<I>::max();
  return static_cast<I>(d);
}

template <typename T>
concept VelmarClass = std::is_base_of_v<velmar::VelmarObject, T>;

template <VelmarClass T>
velmar::Ref<T> ReadClass(zyn_context* ctx, int index) {
  velmar::VelmarObject* o = ZynScriptManager::GetObject(ctx, index);
  if (!o) return nullptr;
  if (!o->GetType().IsOrDerivesFrom(T::StaticType()))
    throw InvalidCast("Unable to cast object of type '" + o->GetType().Name() + "' to type '" + T::StaticType().Name() +
                      "'");
  return velmar::Ref<T>(static_cast<T*>(o));
}

}  // namespace detail

// ---- booleans, numbers, characters, enums -----------------------------------------

template <>
struct Marshal<bool> {
  using Stored = bool;
  static bool Read(zyn_context* ctx, int i) { return ZynScriptManager::GetBoolean(ctx, i); }
  static void Push(zyn_context* ctx, bool v) { Native::pushbool(ctx, v); }
  // A script number fits every primitive parameter, booleans included.
  static bool Matches(const VarValue& v) { return v.isBool() || v.isNumber(); }
  static ScriptType Script() { return ScriptType::Of(ScriptType::Kind::Boolean); }
};

template <>
struct Marshal<char16_t> {
  using Stored = char16_t;
  static char16_t Read(zyn_context* ctx, int i) { return ZynScriptManager::GetChar(ctx, i); }
  static void Push(zyn_context* ctx, char16_t c) { ZynScriptManager::PushChar(ctx, c); }
  static bool Matches(const VarValue& v) { return v.isNumber(); }
  static ScriptType Script() { return ScriptType::Of(ScriptType::Kind::Number); }
};

template <typename T>
struct Marshal<T,
               std::enable_if_t<(std::is_arithmetic_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char16_t>) ||
                                std::is_enum_v<T>>> {
  using Stored = T;
  static T Read(zyn_context* ctx, int i) {
    if constexpr (std::is_enum_v<T>) {
      return static_cast<T>(ZynScriptManager::GetInt(ctx, i));
    } else if constexpr (std::is_integral_v<T> && sizeof(T) <= 2) {
      return static_cast<T>(ZynScriptManager::GetInt(ctx, i));  // cut to the width
    } else if constexpr (std::is_same_v<T, int32_t>) {
      return ZynScriptManager::GetInt(ctx, i);
    } else if constexpr (std::is_integral_v<T>) {
      return detail::TruncateTo<T>(ZynScriptManager::GetDouble(ctx, i));
    } else {
      return static_cast<T>(ZynScriptManager::GetDouble(ctx, i));
    }
  }
  static void Push(zyn_context* ctx, T v) {
    if constexpr (std::is_enum_v<T>) {
      Native::pushint(ctx, static_cast<int>(v));
    } else if constexpr (std::is_integral_v<T> && sizeof(T) <= 4 && !std::is_same_v<T, uint32_t>) {
      Native::pushint(ctx, static_cast<int>(v));
    } else {
      Native::pushnum(ctx, static_cast<double>(v));
    }
  }
  static bool Matches(const VarValue& v) { return v.isNumber(); }
  static ScriptType Script() {
    if constexpr (std::is_enum_v<T>) {
      return ScriptType::EnumOf(typeid(T));
    } else {
      return ScriptType::Of(ScriptType::Kind::Number);
    }
  }
};

// ---- strings ------------------------------------------------------------------------

namespace detail {
/// How a value that is not a string reads in an error text.
inline const char* NonStringKind(int type) noexcept {
  switch (type) {
    case ZYN_TYPE_NONE:
    case ZYN_TYPE_NIL: return "undefined";
    case ZYN_TYPE_NULL: return "null";
    case ZYN_TYPE_BOOL: return "a boolean";
    case ZYN_TYPE_NUMBER: return "a number";
    default: return "an object";
  }
}
}  // namespace detail

template <>
struct Marshal<std::string> {
  using Stored = std::string;
  /// The script reader gives null for null, undefined and every non-string; a host parameter that cannot
  /// hold null refuses it rather than run with a made-up "" (parameters for which null means something
  /// take std::optional<std::string>).
  static std::string Read(zyn_context* ctx, int i) {
    std::optional<std::string> s = ZynScriptManager::GetString(ctx, i);
    if (!s) throw NullReference(std::string("a string was expected, not ") + detail::NonStringKind(Native::gettype(ctx, i)));
    return std::move(*s);
  }

  static void Push(zyn_context* ctx, std::string_view s) { Native::pushlstr(ctx, s.data(), s.size()); }
  static bool Matches(const VarValue& v) { return v.isNull() || v.isString(); }
  static ScriptType Script() { return ScriptType::Of(ScriptType::Kind::String); }
};

template <>
struct Marshal<std::string_view> : Marshal<std::string> {};

template <>
struct Marshal<std::optional<std::string>> {
  using Stored = std::optional<std::string>;
  static Stored Read(zyn_context* ctx, int i) { return ZynScriptManager::GetString(ctx, i); }
  static void Push(zyn_context* ctx, const Stored& s) {
    if (s) {
      Native::pushlstr(ctx, *s);
    } else {
      Native::pushnull(ctx);
    }
  }
  static bool Matches(const VarValue& v) { return v.isNull() || v.isString(); }
  static ScriptType Script() { return ScriptType::Of(ScriptType::Kind::String, true); }
};

template <>
struct Marshal<std::optional<std::string_view>> {
  using Stored = std::optional<std::string>;
  static Stored Read(zyn_context* ctx, int i) { return ZynScriptManager::GetString(ctx, i); }
  static bool Matches(const VarValue& v) { return v.isNull() || v.isString(); }
  static ScriptType Script() { return ScriptType::Of(ScriptType::Kind::String, true); }
};

// ---- value types in boxes -----------------------------------------------------------

template <BoxedValue T>
struct Marshal<T> {
  using Stored = T;
  static T Read(zyn_context* ctx, int i) {
    velmar::VelmarObject* o = ZynScriptManager::GetObject(ctx, i);
    if (!o) throw NullReference(std::string("a ") + ValueTypeName<T>::value + " was expected, not null");
    if (&o->GetType() != &Agent<T>::StaticType())
      throw InvalidCast("Unable to cast object of type '" + o->GetType().Name() + "' to type '" +
                        ValueTypeName<T>::value + "'");
    return static_cast<Agent<T>*>(o)->target;
  }
  static void Push(zyn_context* ctx, const T& v) { ZynScriptManager::PushAgent(ctx, v); }
  static bool Matches(const VarValue& v) { return v.isObject() && &v.asObject()->GetType() == &Agent<T>::StaticType(); }
  static ScriptType Script() { return ScriptType::ObjectOf(Agent<T>::StaticType(), false); }
};

// ---- host classes ---------------------------------------------------------------------

template <detail::VelmarClass T>
struct Marshal<velmar::Ref<T>> {
  using Stored = velmar::Ref<T>;
  static Stored Read(zyn_context* ctx, int i) { return detail::ReadClass<T>(ctx, i); }
  static void Push(zyn_context* ctx, const velmar::Ref<T>& o) { ZynScriptManager::PushObject(ctx, o.Get()); }
  static bool Matches(const VarValue& v) { return ZynScriptManager::CompareObject(v, T::StaticType()); }
  static ScriptType Script() { return ScriptType::ObjectOf(T::StaticType(), true); }
};

/// Raw pointers to host classes are borrowed for the call; the stored Ref keeps the object alive meanwhile.
template <detail::VelmarClass T>
struct Marshal<T*> {
  struct Stored {
    velmar::Ref<T> ref;
    operator T*() const noexcept { return ref.Get(); }
  };
  static Stored Read(zyn_context* ctx, int i) { return {detail::ReadClass<T>(ctx, i)}; }
  static void Push(zyn_context* ctx, const T* o) { ZynScriptManager::PushObject(ctx, o); }
  static bool Matches(const VarValue& v) { return ZynScriptManager::CompareObject(v, T::StaticType()); }
  static ScriptType Script() { return ScriptType::ObjectOf(T::StaticType(), true); }
};

/// A host object by reference (callback parameters such as `Timer&`): pushed as
/// the object; read as a required, non-null object.
template <detail::VelmarClass T>
struct Marshal<T> {
  struct Stored {
    velmar::Ref<T> ref;
    operator T&() const noexcept { return *ref; }
  };
  static Stored Read(zyn_context* ctx, int i) {
    velmar::Ref<T> r = detail::ReadClass<T>(ctx, i);
    if (!r.Get()) throw NullReference(T::StaticType().Name() + " expected, not null");
    return {std::move(r)};
  }
  static void Push(zyn_context* ctx, const T& o) { ZynScriptManager::PushObject(ctx, &o); }
  static bool Matches(const VarValue& v) { return ZynScriptManager::CompareObject(v, T::StaticType()); }
  static ScriptType Script() { return ScriptType::ObjectOf(T::StaticType(), false); }
};

// ---- generic values ---------------------------------------------------------------

template <>
struct Marshal<VarValue> {
  using Stored = VarValue;
  static VarValue Read(zyn_context* ctx, int i) { return Bind::GetVarObject(ctx, i); }
  static void Push(zyn_context* ctx, const VarValue& v) { ZynScriptManager::PushVarObject(ctx, v); }
  // Numbers match only primitive parameters, arrays only array parameters.
  static bool Matches(const VarValue& v) { return !v.isNumber() && !v.isArray(); }
  static ScriptType Script() { return ScriptType::Of(ScriptType::Kind::Any, true); }
};

// ---- arrays ---------------------------------------------------------------------------

namespace detail {

template <typename T>
bool ArrayMatches(const VarValue& v) {
  if (v.isNull()) return true;
  if (v.isArray()) {
    const VarArray& a = v.asArray();
    if (a.empty()) return true;
    if (a.front().isNull()) throw NullReference("the first element of an array argument is null");
    return Marshal<T>::Matches(a.front());
  }
  return v.isObject() && dynamic_cast<TypedArray<T>*>(v.asObject()) != nullptr;
}

template <typename T>
std::vector<T> ReadArray(zyn_context* ctx, int i) {
  if (!Native::isarr(ctx, i)) {
    velmar::VelmarObject* o = ZynScriptManager::GetObject(ctx, i);
    if (!o) return {};
    auto* arr = dynamic_cast<TypedArray<T>*>(o);
    if (!arr) throw InvalidCast("Unable to cast object of type '" + o->GetType().Name() + "' to the array type");
    return arr->data;
  }
  VarValue all = Bind::GetVarObject(ctx, i);
  std::vector<T> out;
  out.reserve(all.asArray().size());
  for (const VarValue& e : all.asArray()) out.push_back(FromVar<T>(e));
  return out;
}

}  // namespace detail

/// Arrays are read from a script array (element by element) or a bound host
/// array; results go back as a bound host array that scripts read with ArrayHelper.
template <typename T>
struct Marshal<std::vector<T>> {
  using Stored = std::vector<T>;
  static Stored Read(zyn_context* ctx, int i) { return detail::ReadArray<T>(ctx, i); }
  static void Push(zyn_context* ctx, const std::vector<T>& v) {
    ZynScriptManager::PushObject(ctx, velmar::MakeRef<TypedArray<T>>(v).Get());
  }
  static bool Matches(const VarValue& v) { return detail::ArrayMatches<T>(v); }
  static ScriptType Script() { return ScriptType::ArrayOf(Marshal<T>::Script(), false); }
};

/// An absent array result (a search that found nothing) reaches scripts as null.
template <typename T>
struct Marshal<std::optional<std::vector<T>>> {
  using Stored = std::optional<std::vector<T>>;
  static Stored Read(zyn_context* ctx, int i) {
    if (Native::isnil(ctx, i)) return std::nullopt;
    return detail::ReadArray<T>(ctx, i);
  }
  static void Push(zyn_context* ctx, const Stored& v) {
    if (v) {
      Marshal<std::vector<T>>::Push(ctx, *v);
    } else {
      Native::pushnull(ctx);
    }
  }
  static bool Matches(const VarValue& v) { return detail::ArrayMatches<T>(v); }
  static ScriptType Script() { return ScriptType::ArrayOf(Marshal<T>::Script(), true); }
};

/// A read-only view parameter takes what an array parameter takes (null gives an
/// empty view); the elements are held for the length of the call.
template <typename T>
struct Marshal<std::span<const T>> {
  struct Stored {
    // std::vector<bool> has no contiguous storage to view, so booleans are copied out of it.
    std::conditional_t<std::is_same_v<T, bool>, std::unique_ptr<bool[]>, std::vector<T>> items;
    size_t size = 0;
    operator std::span<const T>() const noexcept {
      if constexpr (std::is_same_v<T, bool>) {
        return {items.get(), size};
      } else {
        return {items.data(), size};
      }
    }
  };
  static Stored Read(zyn_context* ctx, int i) {
    std::vector<T> all = detail::ReadArray<T>(ctx, i);
    Stored s;
    s.size = all.size();
    if constexpr (std::is_same_v<T, bool>) {
      s.items = std::make_unique<bool[]>(all.size());
      for (size_t k = 0; k < all.size(); ++k) s.items[k] = all[k];
    } else {
      s.items = std::move(all);
    }
    return s;
  }
  static bool Matches(const VarValue& v) { return detail::ArrayMatches<T>(v); }
  static ScriptType Script() { return ScriptType::ArrayOf(Marshal<T>::Script(), true); }
};

/// A host array by reference: a bound one is passed as it is (writes reach the
/// script's array); a script array becomes a new host array.
template <typename T>
struct Marshal<velmar::Ref<TypedArray<T>>> {
  using Stored = velmar::Ref<TypedArray<T>>;
  static Stored Read(zyn_context* ctx, int i) {
    if (Native::isarr(ctx, i)) return velmar::MakeRef<TypedArray<T>>(detail::ReadArray<T>(ctx, i));
    velmar::VelmarObject* o = ZynScriptManager::GetObject(ctx, i);
    if (!o) return nullptr;
    auto* arr = dynamic_cast<TypedArray<T>*>(o);
    if (!arr) throw InvalidCast("Unable to cast object of type '" + o->GetType().Name() + "' to the array type");
    return Stored(arr);
  }
  static void Push(zyn_context* ctx, const Stored& a) { ZynScriptManager::PushObject(ctx, a.Get()); }
  static bool Matches(const VarValue& v) { return detail::ArrayMatches<T>(v); }
  static ScriptType Script() { return ScriptType::ArrayOf(Marshal<T>::Script(), true); }
};

}  // namespace game
