// DynCaller: calls a host method by name, generic ones included, for scripts
// and for the SDK bridge. There is no run-time reflection in C++, so every
// method reachable this way is listed in a method table, one line each:
//
//   DynCaller::Add<&velmar::SceneObject::SetActive>("SetActive");
//   DynCaller::AddStatic<Foo, &Foo::Make>("Make");
//   DynCaller::AddGeneric<velmar::SceneObject>("GetComponent",
//       [](velmar::SceneObject& o, const velmar::Type& t) { return o.GetComponent(t); });
//
// A look-up walks the class and then its bases, and takes the first method
// of that name that is generic exactly when type arguments are given (the
// arguments themselves are not looked at).
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Type.h"
#include "host/script/Convert.h"
#include "host/script/Failure.h"
#include "host/script/VarValue.h"

namespace game {

class DynCaller final : public velmar::VelmarObject {
  VELMAR_OBJECT(DynCaller, velmar::VelmarObject)

 public:
  using TypeArgs = std::span<const velmar::Type* const>;
  /// One callable method: `self` is null for static methods, `typeArgs` empty for non-generic ones.
  using Thunk = std::function<VarValue(velmar::VelmarObject* self, TypeArgs typeArgs, const VarArray& args)>;

  /// Adds a method of `cls` to the table. Later entries of the same name come after earlier ones.
  static void Add(const velmar::Type& cls, std::string name, bool generic, bool isStatic, Thunk call);

  /// An instance method given by member pointer; the class is the pointer's.
  template <auto F>
  static void Add(std::string name);
  /// A static method (a free function) listed under class C.
  template <typename C, auto F>
  static void AddStatic(std::string name);
  /// A generic instance method with one type argument: fn(C&, const Type&, A...) -> R.
  template <typename C, typename Fn>
  static void AddGeneric(std::string name, Fn fn);

  /// The general form: look `methodName` up on `objType` (obj's class when null) and call it on obj.
  /// No such method is a host failure (NullReference); so is an instance method without an object.
  static VarValue Invoke(const velmar::Type* objType, velmar::VelmarObject* obj, const std::string& methodName,
                         TypeArgs genericTypes, const VarArray& args);
  /// The script-visible "Invoke": one type argument (none when null).
  static VarValue Invoke(const velmar::Type* objType, velmar::VelmarObject* obj, const std::string& methodName,
                         const velmar::Type* retGenericType, const VarArray& args);
  /// The script-visible "JavaInvoke": calls `methodName` with the two arguments (javaMethod, args), the
  /// shape of the platform Java object's generic call methods.
  static VarValue JavaInvoke(const velmar::Type* objType, velmar::VelmarObject* obj, const std::string& methodName,
                             const velmar::Type* retGenericType, const std::string& javaMethod, const VarArray& args);

 private:
  template <typename F>
  struct Traits;
  template <typename R, typename C, typename... A>
  struct Traits<R (C::*)(A...)> {
    using Class = C;
    using Result = R;
    using Params = std::tuple<A...>;
  };
  template <typename R, typename C, typename... A>
  struct Traits<R (C::*)(A...) const> : Traits<R (C::*)(A...)> {};
  template <typename R, typename C, typename... A>
  struct Traits<R (C::*)(A...) noexcept> : Traits<R (C::*)(A...)> {};
  template <typename R, typename C, typename... A>
  struct Traits<R (C::*)(A...) const noexcept> : Traits<R (C::*)(A...)> {};
  template <typename R, typename... A>
  struct Traits<R (*)(A...)> {
    using Result = R;
    using Params = std::tuple<A...>;
  };
  template <typename R, typename... A>
  struct Traits<R (*)(A...) noexcept> : Traits<R (*)(A...)> {};

  /// An argument converted to parameter type P; borrowed pointers stay valid because `args` holds the objects.
  template <typename P>
  static decltype(auto) ArgAs(const VarValue& v) {
    using B = std::remove_cvref_t<P>;
    if constexpr (std::is_pointer_v<B> && std::is_base_of_v<velmar::VelmarObject, std::remove_pointer_t<B>>) {
      using U = std::remove_const_t<std::remove_pointer_t<B>>;
      return v.isNull() ? static_cast<U*>(nullptr) : FromVar<velmar::Ref<U>>(v).Get();
    } else if constexpr (std::is_base_of_v<velmar::VelmarObject, B>) {
      if (v.isNull()) throw NullReference(B::StaticType().Name() + " expected, not null");
      return *FromVar<velmar::Ref<B>>(v).Get();
    } else if constexpr (std::is_same_v<B, std::string_view>) {
      return std::string_view(v.isString() ? v.asString() : std::string_view());
    } else {
      return FromVar<B>(v);
    }
  }
  template <typename R>
  static VarValue ResultOf(R&& r) {
    using B = std::remove_cvref_t<R>;
    if constexpr (std::is_pointer_v<B>) {
      return VarValue(velmar::Ref<velmar::VelmarObject>(const_cast<std::remove_const_t<std::remove_pointer_t<B>>*>(r)));
    } else {
      return ToVar<B>(r);
    }
  }
  template <typename Params, typename Call, size_t... I>
  static VarValue CallWith(const VarArray& args, Call&& call, std::index_sequence<I...>) {
    if (args.size() != sizeof...(I)) throw std::invalid_argument("Parameter count mismatch.");
    using R = decltype(call(ArgAs<std::tuple_element_t<I, Params>>(args[I])...));
    if constexpr (std::is_void_v<R>) {
      call(ArgAs<std::tuple_element_t<I, Params>>(args[I])...);
      return {};
    } else {
      return ResultOf(call(ArgAs<std::tuple_element_t<I, Params>>(args[I])...));
    }
  }
  template <typename C>
  static C& Self(velmar::VelmarObject* self) {
    if (!self) throw NullReference("Non-static method requires a target.");
    if (!self->GetType().IsOrDerivesFrom(C::StaticType()))
      throw InvalidCast("Object does not match target type " + C::StaticType().Name());
    return static_cast<C&>(*self);
  }
};

template <auto F>
void DynCaller::Add(std::string name) {
  using T = Traits<decltype(F)>;
  using C = typename T::Class;
  using Params = typename T::Params;
  Add(C::StaticType(), std::move(name), false, false, [](velmar::VelmarObject* self, TypeArgs, const VarArray& args) {
    C& c = Self<C>(self);
    return CallWith<Params>(
        args, [&c](auto&&... a) -> decltype(auto) { return (c.*F)(std::forward<decltype(a)>(a)...); },
        std::make_index_sequence<std::tuple_size_v<Params>>{});
  });
}

template <typename C, auto F>
void DynCaller::AddStatic(std::string name) {
  using Params = typename Traits<decltype(F)>::Params;
  Add(C::StaticType(), std::move(name), false, true, [](velmar::VelmarObject*, TypeArgs, const VarArray& args) {
    return CallWith<Params>(
        args, [](auto&&... a) -> decltype(auto) { return F(std::forward<decltype(a)>(a)...); },
        std::make_index_sequence<std::tuple_size_v<Params>>{});
  });
}

template <typename C, typename Fn>
void DynCaller::AddGeneric(std::string name, Fn fn) {
  using Params = typename Traits<decltype(+fn)>::Params;  // (C&, const Type&, A...)
  constexpr size_t n = std::tuple_size_v<Params> - 2;
  Add(C::StaticType(), std::move(name), true, false,
      [fn](velmar::VelmarObject* self, TypeArgs typeArgs, const VarArray& args) {
        if (typeArgs.size() != 1 || !typeArgs[0]) throw std::invalid_argument("one type argument was expected");
        C& c = Self<C>(self);
        const velmar::Type& t = *typeArgs[0];
        return [&]<size_t... I>(std::index_sequence<I...>) {
          using Rest = std::tuple<std::tuple_element_t<I + 2, Params>...>;
          return CallWith<Rest>(
              args, [&](auto&&... a) -> decltype(auto) { return fn(c, t, std::forward<decltype(a)>(a)...); },
              std::index_sequence<I...>{});
        }
        (std::make_index_sequence<n>{});
      });
}

}  // namespace game
