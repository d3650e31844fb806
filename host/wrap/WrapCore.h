// The wrapper generator. A wrapper declares each script-visible member once:
//
//   ClassDef<Timer>("Game", "Timer")
//       .constructor<&New<Timer, std::string, int32_t, uint32_t, Timer::Callback>>()
//       .field<&Timer::Name>("Name")
//       .readonly<&Timer::Loop>("Loop")
//       .method<&Timer::SetIntervalCall>("SetIntervalCall")
//       .method<&SetParent1, &SetParent2>("SetParent")   // an overload set
//       .static_method<&Invoker::BeginInvoke>("BeginInvoke")
//       .Register(ctx);
//
// and these templates produce every cs_function thunk: plain function
// pointers, one per member, that read `this` and the arguments through the
// marshalling layer, choose an overload by argument count and then by the
// overload test, call, and push the result. By-reference number and boolean
// parameters come back in one array after the result; a value-type
// by-reference parameter is written into the box that was passed. Any host
// failure becomes the script error "throw" + its text; a wrong argument count
// or no matching overload is "参数数量不匹配".
//
// While an ApiRecorder is alive, the same declarations also note each member's C++ signature as script
// types (Marshal<T>::Script()) for the API reference.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/EnumNames.h"
#include "engine/core/Type.h"
#include "host/script/Agent.h"
#include "host/script/Bind.h"
#include "host/script/BindObjectsMgr.h"
#include "host/script/Failure.h"
#include "host/script/FunctionAgent.h"
#include "host/script/Marshal.h"
#include "host/script/Native.h"
#include "host/script/ZynScriptManager.h"
#include "host/wrap/ApiRecorder.h"

namespace game::wrap {

// ---- what a member pointer is ------------------------------------------------------

template <typename F>
struct FnTraits;

template <typename R, typename C, typename... A>
struct FnTraits<R (C::*)(A...)> {
  using Result = R;
  using Class = C;
  using Params = std::tuple<A...>;
  static constexpr bool member = true;
};
template <typename R, typename C, typename... A>
struct FnTraits<R (C::*)(A...) const> : FnTraits<R (C::*)(A...)> {};
template <typename R, typename C, typename... A>
struct FnTraits<R (C::*)(A...) noexcept> : FnTraits<R (C::*)(A...)> {};
template <typename R, typename C, typename... A>
struct FnTraits<R (C::*)(A...) const noexcept> : FnTraits<R (C::*)(A...)> {};
template <typename R, typename... A>
struct FnTraits<R (*)(A...)> {
  using Result = R;
  using Class = void;
  using Params = std::tuple<A...>;
  static constexpr bool member = false;
};
template <typename R, typename... A>
struct FnTraits<R (*)(A...) noexcept> : FnTraits<R (*)(A...)> {};

/// The host class `this` is read as: the box for value types, the class itself otherwise.
template <typename C>
struct Boxed {
  using type = C;
};
template <BoxedValue C>
struct Boxed<C> {
  using type = Agent<C>;
};
template <typename C>
const velmar::Type& RegisteredType() {
  return Boxed<C>::type::StaticType();
}

/// `this` as a C&: a null or foreign `this` is a host failure.
template <typename C>
C& RequireSelf(zyn_context* ctx) {
  velmar::VelmarObject* o = Bind::RequireThis(ctx);
  if (!o) throw NullReference(std::string("this is not bound to a ") + RegisteredType<C>().Name());
  if constexpr (BoxedValue<C>) {
    if (&o->GetType() != &Agent<C>::StaticType())
      throw InvalidCast("Unable to cast object of type '" + o->GetType().Name() + "' to type '" +
                        ValueTypeName<C>::value + "'");
    return static_cast<Agent<C>*>(o)->target;
  } else {
    if (!o->GetType().IsOrDerivesFrom(C::StaticType()))
      throw InvalidCast("Unable to cast object of type '" + o->GetType().Name() + "' to type '" +
                        C::StaticType().Name() + "'");
    return static_cast<C&>(*o);
  }
}

// ---- parameters ------------------------------------------------------------------------

template <typename P>
using Bare = std::remove_cvref_t<P>;

/// A non-const reference to a number or boolean: read, passed by reference, returned after the result.
template <typename P>
inline constexpr bool IsOutScalar =
    std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>> && std::is_arithmetic_v<Bare<P>>;
/// A non-const reference to a value type: the passed box's value itself.
template <typename P>
inline constexpr bool IsBoxRef =
    std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>> && BoxedValue<Bare<P>>;

template <typename P, typename Enable = void>
struct Arg {
  typename Marshal<Bare<P>>::Stored value;
  Arg(zyn_context* ctx, int i) : value(Marshal<Bare<P>>::Read(ctx, i)) {}
  decltype(auto) get() {
    if constexpr (std::is_rvalue_reference_v<P>) {
      return std::move(value);
    } else if constexpr (std::is_lvalue_reference_v<P>) {
      return static_cast<P>(value);
    } else {
      return static_cast<P>(std::move(value));
    }
  }
  static bool Matches(const VarValue& v) { return Marshal<Bare<P>>::Matches(v); }
};

template <typename P>
struct Arg<P, std::enable_if_t<IsBoxRef<P>>> {
  using T = Bare<P>;
  velmar::Ref<Agent<T>> box;
  Arg(zyn_context* ctx, int i) {
    velmar::VelmarObject* o = ZynScriptManager::GetObject(ctx, i);
    if (!o || &o->GetType() != &Agent<T>::StaticType())
      throw InvalidCast(std::string("a ") + ValueTypeName<T>::value + " box was expected");
    box = velmar::Ref<Agent<T>>(static_cast<Agent<T>*>(o));
  }
  T& get() { return box->target; }
  static bool Matches(const VarValue& v) { return Marshal<T>::Matches(v); }
};

template <typename P>
struct Arg<P, std::enable_if_t<IsOutScalar<P>>> {
  Bare<P> value;
  Arg(zyn_context* ctx, int i) : value(Marshal<Bare<P>>::Read(ctx, i)) {}
  Bare<P>& get() { return value; }
  static bool Matches(const VarValue& v) { return Marshal<Bare<P>>::Matches(v); }
};

/// The parameters a script passes: all but a leading self parameter of a free
/// function registered as an instance method.
template <typename F, typename Self, bool Instance>
struct ScriptParams {
  using All = typename FnTraits<F>::Params;
  static constexpr bool dropFirst = [] {
    if constexpr (Instance && !FnTraits<F>::member && (std::tuple_size_v<All> != 0)) {
      using First = std::tuple_element_t<0, All>;
      return std::is_same_v<Bare<First>, Self> || std::is_same_v<First, Self*>;
    } else {
      return false;
    }
  }();
  static_assert(!Instance || FnTraits<F>::member || dropFirst,
                "a free function registered as an instance method takes the object first (C& or C*)");
  static constexpr size_t count = std::tuple_size_v<All> - (dropFirst ? 1 : 0);
  template <size_t I>
  using At = std::tuple_element_t<I + (dropFirst ? 1 : 0), All>;
};

// ---- calling one overload ----------------------------------------------------------------

template <typename Self, bool Instance, auto F, size_t... I>
int CallWithArgs([[maybe_unused]] zyn_context* ctx, [[maybe_unused]] Self* self, std::index_sequence<I...>) {
  using Traits = FnTraits<decltype(F)>;
  using SP = ScriptParams<decltype(F), Self, Instance>;
  using R = typename Traits::Result;
  // Braced initialisation reads the arguments in order.
  std::tuple<Arg<typename SP::template At<I>>...> args{Arg<typename SP::template At<I>>(ctx, static_cast<int>(I))...};
  auto invoke = [&]() -> decltype(auto) {
    if constexpr (Traits::member) {
      return (self->*F)(std::get<I>(args).get()...);
    } else if constexpr (SP::dropFirst) {
      using First = std::tuple_element_t<0, typename Traits::Params>;
      if constexpr (std::is_pointer_v<First>) {
        return F(self, std::get<I>(args).get()...);
      } else {
        return F(*self, std::get<I>(args).get()...);
      }
    } else {
      return F(std::get<I>(args).get()...);
    }
  };
  constexpr int outs = (0 + ... + (IsOutScalar<typename SP::template At<I>> ? 1 : 0));
  // A by-reference value type is written back into its box, yet makes the result an array all the same:
  // scripts read every by-reference method's result the one way.
  constexpr int boxRefs = (0 + ... + (IsBoxRef<typename SP::template At<I>> ? 1 : 0));
  if constexpr (outs == 0 && boxRefs == 0) {
    if constexpr (std::is_void_v<R>) {
      invoke();
      return 0;
    } else {
      Marshal<Bare<R>>::Push(ctx, invoke());
      return 1;
    }
  } else {
    // Results first into locals: pushing the array before the call would shift argument indexes.
    if constexpr (std::is_void_v<R>) {
      invoke();
      Native::pusharr(ctx);
    } else {
      Bare<R> r = invoke();
      Native::pusharr(ctx);
      Marshal<Bare<R>>::Push(ctx, r);
      Native::putfieldidx(ctx, -2, 0);
    }
    int slot = std::is_void_v<R> ? 0 : 1;
    auto pushOut = [&](auto& arg, auto tag) {
      using P = typename decltype(tag)::type;
      if constexpr (IsOutScalar<P>) {
        Marshal<Bare<P>>::Push(ctx, arg.value);
        Native::putfieldidx(ctx, -2, slot++);
      }
    };
    (pushOut(std::get<I>(args), std::type_identity<typename SP::template At<I>>{}), ...);
    return 1;
  }
}

template <typename Self, bool Instance, auto F>
int CallOne(zyn_context* ctx, Self* self) {
  using SP = ScriptParams<decltype(F), Self, Instance>;
  return CallWithArgs<Self, Instance, F>(ctx, self, std::make_index_sequence<SP::count>{});
}

template <typename Self, bool Instance, auto F, size_t... I>
bool MatchesAll(const std::vector<VarValue>& values, std::index_sequence<I...>) {
  using SP = ScriptParams<decltype(F), Self, Instance>;
  return (true && ... && Arg<typename SP::template At<I>>::Matches(values[I]));
}

template <typename Self, bool Instance, auto F>
bool OverloadFits(const std::vector<VarValue>& values) {
  using SP = ScriptParams<decltype(F), Self, Instance>;
  if (SP::count != values.size()) return false;
  return MatchesAll<Self, Instance, F>(values, std::make_index_sequence<SP::count>{});
}

/// Chooses among overloads by argument count, then (when several take that
/// many) by the overload test in declaration order.
template <typename Self, bool Instance, auto... Fs>
int Dispatch(zyn_context* ctx, Self* self) {
  const size_t n = static_cast<size_t>(Native::gettop(ctx));
  constexpr size_t counts[] = {ScriptParams<decltype(Fs), Self, Instance>::count...};
  int candidates = 0;
  for (size_t c : counts) candidates += c == n ? 1 : 0;
  if (candidates == 0) throw ArgumentMismatch();
  int result = -1;
  if (candidates == 1) {
    (void)((ScriptParams<decltype(Fs), Self, Instance>::count == n
                ? (result = CallOne<Self, Instance, Fs>(ctx, self), true)
                : false) ||
           ...);
    return result;
  }
  std::vector<VarValue> values;
  values.reserve(n);
  for (size_t i = 0; i < n; ++i) values.push_back(Bind::GetVarObject(ctx, static_cast<int>(i)));
  bool called =
      ((OverloadFits<Self, Instance, Fs>(values) ? (result = CallOne<Self, Instance, Fs>(ctx, self), true) : false) ||
       ...);
  if (!called) throw ArgumentMismatch();
  return result;
}

/// Runs a wrapper body: host failures become script errors, raised once the
/// handler is left so that no C++ exception is in flight while the VM unwinds.
template <typename Body>
int Guard(zyn_context* ctx, Body&& body) {
  std::string failure;
  try {
    return body();
  } catch (const ArgumentMismatch& e) {
    failure = e.what();
  } catch (const std::exception& e) {
    failure = "throw" + DescribeFailure(e);
  }
  Native::throwerr(ctx, failure);
}

// ---- the thunks ----------------------------------------------------------------------

template <typename C, auto... Fs>
int InstanceMethod(zyn_context* ctx) {
  return Guard(ctx, [&] {
    C& self = RequireSelf<C>(ctx);
    return Dispatch<C, true, Fs...>(ctx, &self);
  });
}

template <typename C, auto... Fs>
int StaticMethod(zyn_context* ctx) {
  return Guard(ctx, [&] { return Dispatch<C, false, Fs...>(ctx, static_cast<C*>(nullptr)); });
}

/// Holds what a constructor factory made, for binding to `this`.
struct Made {
  velmar::Ref<velmar::VelmarObject> object;
};

template <typename C, auto F, size_t... I>
velmar::Ref<velmar::VelmarObject> MakeWith([[maybe_unused]] zyn_context* ctx, std::index_sequence<I...>) {
  using SP = ScriptParams<decltype(F), C, false>;
  std::tuple<Arg<typename SP::template At<I>>...> args{Arg<typename SP::template At<I>>(ctx, static_cast<int>(I))...};
  auto made = F(std::get<I>(args).get()...);
  if constexpr (BoxedValue<C>) {
    return velmar::Ref<velmar::VelmarObject>(velmar::MakeRef<Agent<C>>(made));
  } else {
    return velmar::Ref<velmar::VelmarObject>(made.Get());
  }
}

template <typename C, auto... Fs>
velmar::Ref<velmar::VelmarObject> ChooseAndMake(zyn_context* ctx) {
  const size_t n = static_cast<size_t>(Native::gettop(ctx));
  constexpr size_t counts[] = {ScriptParams<decltype(Fs), C, false>::count...};
  int candidates = 0;
  for (size_t c : counts) candidates += c == n ? 1 : 0;
  if (candidates == 0) throw ArgumentMismatch();
  velmar::Ref<velmar::VelmarObject> made;
  bool done = false;
  if (candidates == 1) {
    done =
        ((ScriptParams<decltype(Fs), C, false>::count == n
              ? (made = MakeWith<C, Fs>(ctx, std::make_index_sequence<ScriptParams<decltype(Fs), C, false>::count>{}),
                 true)
              : false) ||
         ...);
  } else {
    std::vector<VarValue> values;
    for (size_t i = 0; i < n; ++i) values.push_back(Bind::GetVarObject(ctx, static_cast<int>(i)));
    done =
        ((OverloadFits<C, false, Fs>(values)
              ? (made = MakeWith<C, Fs>(ctx, std::make_index_sequence<ScriptParams<decltype(Fs), C, false>::count>{}),
                 true)
              : false) ||
         ...);
  }
  if (!done) throw ArgumentMismatch();
  return made;
}

/// Script constructor: the chosen factory makes the host object, which is bound to `this`.
template <typename C, auto... Fs>
int Constructor(zyn_context* ctx) {
  return Guard(ctx, [&] {
    velmar::Ref<velmar::VelmarObject> made = ChooseAndMake<C, Fs...>(ctx);
    if (!made.Get())
      throw NullReference(std::string("the constructor of ") + RegisteredType<C>().Name() + " made nothing");
    BindObjectsMgr::Bind(Native::reqself(ctx), made.Get());
    return 0;
  });
}

template <typename C>
int GetTypeThunk(zyn_context* ctx) {
  return Guard(ctx, [&] {
    const std::string* path = ZynScriptManager::GetZynType(RegisteredType<C>());
    const velmar::Type* t = path ? ZynScriptManager::GetCsType(*path) : nullptr;
    ZynScriptManager::PushObject(ctx, t);
    return 1;
  });
}

template <typename M>
struct DataTraits;
template <typename T, typename C>
struct DataTraits<T C::*> {
  using Value = T;
  using Class = C;
};

template <typename C, auto G>
int Getter(zyn_context* ctx) {
  return Guard(ctx, [&] {
    using GT = decltype(G);
    if constexpr (std::is_member_object_pointer_v<GT>) {
      C& self = RequireSelf<C>(ctx);
      Marshal<Bare<typename DataTraits<GT>::Value>>::Push(ctx, self.*G);
    } else if constexpr (std::is_member_function_pointer_v<GT>) {
      C& self = RequireSelf<C>(ctx);
      Marshal<Bare<typename FnTraits<GT>::Result>>::Push(ctx, (self.*G)());
    } else if constexpr (std::is_pointer_v<GT> && !std::is_function_v<std::remove_pointer_t<GT>>) {
      Marshal<Bare<std::remove_pointer_t<GT>>>::Push(ctx, *G);  // a static variable
    } else if constexpr (std::tuple_size_v<typename FnTraits<GT>::Params> == 0) {
      Marshal<Bare<typename FnTraits<GT>::Result>>::Push(ctx, G());  // a static getter
    } else {
      C& self = RequireSelf<C>(ctx);
      Marshal<Bare<typename FnTraits<GT>::Result>>::Push(ctx, G(self));
    }
    return 1;
  });
}

template <typename C, auto S>
int Setter(zyn_context* ctx) {
  return Guard(ctx, [&] {
    using ST = decltype(S);
    if constexpr (std::is_member_object_pointer_v<ST>) {
      C& self = RequireSelf<C>(ctx);
      using T = Bare<typename DataTraits<ST>::Value>;
      self.*S = static_cast<T>(Marshal<T>::Read(ctx, 0));
    } else if constexpr (std::is_member_function_pointer_v<ST>) {
      C& self = RequireSelf<C>(ctx);
      using P = std::tuple_element_t<0, typename FnTraits<ST>::Params>;
      Arg<P> a(ctx, 0);
      (self.*S)(a.get());
    } else if constexpr (std::is_pointer_v<ST> && !std::is_function_v<std::remove_pointer_t<ST>>) {
      using T = Bare<std::remove_pointer_t<ST>>;
      *S = static_cast<T>(Marshal<T>::Read(ctx, 0));
    } else if constexpr (std::tuple_size_v<typename FnTraits<ST>::Params> == 1) {
      using P = std::tuple_element_t<0, typename FnTraits<ST>::Params>;
      Arg<P> a(ctx, 0);
      S(a.get());
    } else {
      C& self = RequireSelf<C>(ctx);
      using P = std::tuple_element_t<1, typename FnTraits<ST>::Params>;
      Arg<P> a(ctx, 0);
      S(self, a.get());
    }
    return 0;
  });
}

// ---- the API record --------------------------------------------------------------------

/// What T is on the script side, as its Marshal says.
template <typename T>
ScriptType ScriptTypeOf() {
  static_assert(
      requires { Marshal<T>::Script(); },
      "this Marshal<T> does not say what T is on the script side: add `static ScriptType Script()`");
  return Marshal<T>::Script();
}

template <typename P>
ApiParam DescribeParam() {
  ApiParam p{ScriptTypeOf<Bare<P>>(), ApiParam::Pass::In};
  if constexpr (IsOutScalar<P>) p.pass = ApiParam::Pass::Out;
  if constexpr (IsBoxRef<P>) p.pass = ApiParam::Pass::Box;
  return p;
}

template <typename R>
ScriptType DescribeResult() {
  if constexpr (std::is_void_v<R>) {
    return ScriptType::Of(ScriptType::Kind::Void);
  } else {
    return ScriptTypeOf<Bare<R>>();
  }
}

/// F as the compiler prints it in this function's name: the one way to learn which function a pointer
/// template argument is (GCC "[with auto F = &game::Timer::ResetTimer; …]", Clang "[F = …]").
template <auto F>
std::string_view CppNameOf() {
  std::string_view s = __PRETTY_FUNCTION__;
  const size_t at = s.find("F = ");
  if (at == std::string_view::npos) return {};
  s.remove_prefix(at + 4);
  return s.substr(0, s.find_first_of(";]"));
}

template <typename Self, bool Instance, auto F, size_t... I>
ApiSignature DescribeWith(std::index_sequence<I...>) {
  using SP = ScriptParams<decltype(F), Self, Instance>;
  ApiSignature s;
  s.result = DescribeResult<typename FnTraits<decltype(F)>::Result>();
  s.cppName = CppNameOf<F>();  // "0" for the null pointers that only carry a signature
  s.selfParams = SP::dropFirst ? 1 : 0;
  (s.params.push_back(DescribeParam<typename SP::template At<I>>()), ...);
  return s;
}

/// The script signatures of an overload set, in the order Dispatch tries them.
template <typename Self, bool Instance, auto... Fs>
std::vector<ApiSignature> DescribeOverloads() {
  return {DescribeWith<Self, Instance, Fs>(
      std::make_index_sequence<ScriptParams<decltype(Fs), Self, Instance>::count>{})...};
}

/// The script type a getter gives.
template <auto G>
ScriptType DescribeGetter() {
  using GT = decltype(G);
  if constexpr (std::is_member_object_pointer_v<GT>) {
    return ScriptTypeOf<Bare<typename DataTraits<GT>::Value>>();
  } else if constexpr (std::is_pointer_v<GT> && !std::is_function_v<std::remove_pointer_t<GT>>) {
    return ScriptTypeOf<Bare<std::remove_pointer_t<GT>>>();
  } else {
    return ScriptTypeOf<Bare<typename FnTraits<GT>::Result>>();
  }
}

/// The script type a setter takes.
template <auto S>
ScriptType DescribeSetter() {
  using ST = decltype(S);
  if constexpr (std::is_member_object_pointer_v<ST>) {
    return ScriptTypeOf<Bare<typename DataTraits<ST>::Value>>();
  } else if constexpr (std::is_pointer_v<ST> && !std::is_function_v<std::remove_pointer_t<ST>>) {
    return ScriptTypeOf<Bare<std::remove_pointer_t<ST>>>();
  } else {
    using Params = typename FnTraits<ST>::Params;
    // A free setter taking the object first takes the value second.
    constexpr size_t at = (!FnTraits<ST>::member && std::tuple_size_v<Params> == 2) ? 1 : 0;
    return DescribeParam<std::tuple_element_t<at, Params>>().type;
  }
}

// ---- factories for constructors --------------------------------------------------------

/// Constructor factory: a new C for host classes, a new value for value types.
template <typename C, typename... A>
auto New(A... args) {
  if constexpr (BoxedValue<C>) {
    return C{args...};
  } else {
    return velmar::MakeRef<C>(std::move(args)...);
  }
}

/// Constructor factory of an abstract engine class: the script constructor exists, as on every engine
/// class, but making one is a clear failure that names the class.
template <typename C>
velmar::Ref<C> NewAbstract() {
  throw std::logic_error(RegisteredType<C>().Name() + " is abstract: make one of its concrete classes");
}

// ---- static utility classes --------------------------------------------------------

/// The runtime type of a script class that only has static members (Application,
/// Time, Config …): such classes have no host objects, but need a type for the
/// type maps and GetType. `Tag::name` is the script class name.
template <typename Tag>
class StaticClass final : public velmar::VelmarObject {
 public:
  static const velmar::Type& StaticType() {
    static const velmar::Type& type = velmar::Type::Register<StaticClass<Tag>, velmar::VelmarObject>(Tag::name);
    return type;
  }
  const velmar::Type& GetType() const override { return StaticType(); }
};

// ---- members left unwrapped ----------------------------------------------------------

/// Members of C that must stay invisible to scripts; specialise with MORLUNE_DONOT_WRAP.
template <typename C>
struct DonotWrap {
  static constexpr std::array<std::string_view, 0> members{};
};

// ---- the class builder ----------------------------------------------------------------

struct ZynField {
  const char* name;
  cs_function getter;
  cs_function setter;
};
struct ZynMethod {
  const char* name;
  cs_function method;
};

/// Registers one class with the open module: the type maps, then the VM class.
void RegisteClass(zyn_context* ctx, const char* moduleName, const char* className, const velmar::Type& type,
                  const char* baseTypeName, cs_function constructor, const std::vector<ZynField>& fields,
                  const std::vector<ZynMethod>& methods, const std::vector<ZynMethod>& staticMethods);

template <typename C>
class ClassDef {
 public:
  /// `base` is the script path of the registered base class ("" for none).
  ClassDef(const char* moduleName, const char* className, const char* base = "")
      : module_(moduleName), name_(className), base_(base), recorder_(ApiRecorder::Active()) {
    statics_.push_back({"GetType", &GetTypeThunk<C>});
    if (recorder_) {
      api_ = ApiClass{moduleName, className, base, &RegisteredType<C>(), false, {}, {}};
      Note(ApiMember::Kind::StaticMethod, "GetType",
           {ApiSignature{{}, ScriptType::ObjectOf(velmar::Type::StaticType(), true)}});
    }
  }

  template <auto... Fs>
  ClassDef& constructor() {
    ctor_ = &Constructor<C, Fs...>;
    if (recorder_) {
      api_.constructible = true;
      api_.constructors = DescribeOverloads<C, false, Fs...>();
    }
    return *this;
  }
  /// A data member read and written by scripts.
  template <auto D>
  ClassDef& field(const char* name) {
    return Add(name, &Getter<C, D>, &Setter<C, D>, ApiMember::Kind::Field, [] { return DescribeGetter<D>(); });
  }
  /// A getter only (data member, member function, or a free function taking C&).
  template <auto G>
  ClassDef& readonly(const char* name) {
    return Add(name, &Getter<C, G>, nullptr, ApiMember::Kind::Field, [] { return DescribeGetter<G>(); });
  }
  /// A getter and a setter (member functions, or free functions taking C& first).
  template <auto G, auto S>
  ClassDef& property(const char* name) {
    return Add(name, &Getter<C, G>, &Setter<C, S>, ApiMember::Kind::Field, [] { return DescribeSetter<S>(); });
  }
  /// A static variable or a pair of static functions; the setter may be left out.
  template <auto G, auto S = nullptr>
  ClassDef& static_property(const char* name) {
    if constexpr (std::is_null_pointer_v<decltype(S)>) {
      return Add(name, &Getter<C, G>, nullptr, ApiMember::Kind::StaticField, [] { return DescribeGetter<G>(); });
    } else {
      return Add(name, &Getter<C, G>, &Setter<C, S>, ApiMember::Kind::StaticField, [] { return DescribeSetter<S>(); });
    }
  }
  template <auto... Fs>
  ClassDef& method(const char* name) {
    Check(name);
    methods_.push_back({name, &InstanceMethod<C, Fs...>});
    if (recorder_) Note(ApiMember::Kind::Method, name, DescribeOverloads<C, true, Fs...>());
    return *this;
  }
  /// The class's text form: the method "ToString" that scripts call by name, and the same function as
  /// "toString", which String(x) and string concatenation use.
  template <auto F>
  ClassDef& text_form() {
    method<F>("ToString");
    methods_.push_back({"toString", &InstanceMethod<C, F>});
    if (recorder_) Note(ApiMember::Kind::Method, "toString", DescribeOverloads<C, true, F>());
    return *this;
  }
  template <auto... Fs>
  ClassDef& static_method(const char* name) {
    Check(name);
    statics_.push_back({name, &StaticMethod<C, Fs...>});
    if (recorder_) Note(ApiMember::Kind::StaticMethod, name, DescribeOverloads<C, false, Fs...>());
    return *this;
  }

  /// Adds a group of members several classes share: `add(*this)`, in place in the chain.
  template <typename Add>
  ClassDef& with(Add&& add) {
    add(*this);
    return *this;
  }
  /// Leaves out the static GetType every class otherwise has (for a class the scripts know without one).
  ClassDef& without_get_type() {
    std::erase_if(statics_, [](const ZynMethod& m) { return std::string_view(m.name) == "GetType"; });
    if (recorder_) {
      std::erase_if(api_.members, [](const ApiMember& m) { return m.name == "GetType"; });
    }
    return *this;
  }
  /// A static function that reads the script stack itself, for argument lists the overload sets cannot
  /// say. `Sigs` are C++ function types that only tell the API reference what it takes and gives.
  template <cs_function F, typename... Sigs>
  ClassDef& static_thunk(const char* name) {
    Check(name);
    statics_.push_back({name, F});
    if (recorder_)
      Note(ApiMember::Kind::StaticMethod, name, DescribeOverloads<C, false, static_cast<Sigs*>(nullptr)...>());
    return *this;
  }

  void Register(zyn_context* ctx) {
    RegisteClass(ctx, module_, name_, RegisteredType<C>(), base_, ctor_, fields_, methods_, statics_);
    if (recorder_) recorder_->AddClass(std::move(api_));
  }

 private:
  template <typename TypeOf>
  ClassDef& Add(const char* name, cs_function g, cs_function s, ApiMember::Kind kind, TypeOf typeOf) {
    Check(name);
    fields_.push_back({name, g, s});
    if (recorder_) api_.members.push_back(ApiMember{kind, name, s == nullptr, typeOf(), {}});
    return *this;
  }
  void Note(ApiMember::Kind kind, const char* name, std::vector<ApiSignature> overloads) {
    api_.members.push_back(ApiMember{kind, name, false, {}, std::move(overloads)});
  }
  static void Check(std::string_view name) {
    for (std::string_view hidden : DonotWrap<C>::members) {
      if (hidden == name) throw std::logic_error("member '" + std::string(name) + "' is marked DonotWrap");
    }
  }

  const char* module_;
  const char* name_;
  const char* base_;
  cs_function ctor_ = nullptr;
  std::vector<ZynField> fields_;
  std::vector<ZynMethod> methods_;
  std::vector<ZynMethod> statics_;
  ApiRecorder* recorder_;
  ApiClass api_;
};

/// Registers an enumeration by its short name in the open module.
void RegisteEnum(zyn_context* ctx, const char* name, std::initializer_list<std::pair<const char*, int>> values);
/// The same for names made at run time (runs of numbered keys).
void RegisteEnum(zyn_context* ctx, const char* name, const std::vector<std::pair<std::string, int>>& values);

/// Registers the enumeration that stands for the C++ enumeration E (RegisteEnum<E>(ctx, "Name", {...})):
/// the API reference then types E's parameters and results as it.
template <typename E>
requires std::is_enum_v<E>
void RegisteEnum(zyn_context* ctx, const char* name, std::initializer_list<std::pair<const char*, int>> values) {
  RegisteEnum(ctx, name, values);
  if (ApiRecorder* recorder = ApiRecorder::Active()) recorder->LinkEnum(typeid(E));
}
/// Links the C++ enumeration E to the enumeration registered last, for one whose values are made at run
/// time or whose script numbers are not E's own.
template <typename E>
requires std::is_enum_v<E>
void LinkEnum() {
  if (ApiRecorder* recorder = ApiRecorder::Active()) recorder->LinkEnum(typeid(E));
}

/// Registers enumeration E by its short name with the names and numbers of its EnumNames table.
template <typename E>
requires requires { velmar::EnumNames<E>::values; }
void RegisteEnum(zyn_context* ctx, const char* name) {
  std::vector<std::pair<std::string, int>> values;
  for (const auto& [value, field] : velmar::EnumNames<E>::values) values.emplace_back(field, static_cast<int>(value));
  RegisteEnum(ctx, name, values);
  LinkEnum<E>();
}

}  // namespace game::wrap

/// Declares `Ident` as the static class registered under the script name `Name`.
#define MORLUNE_STATIC_CLASS(Ident, Name)     \
  struct Ident##Tag {                         \
    static constexpr const char* name = Name; \
  };                                          \
  using Ident = ::game::wrap::StaticClass<Ident##Tag>;

/// Marks members of a host class that the wrappers must leave out.
#define MORLUNE_DONOT_WRAP(Class, ...)                                              \
  template <>                                                                       \
  struct game::wrap::DonotWrap<Class> {                                             \
    static constexpr auto members = std::to_array<std::string_view>({__VA_ARGS__}); \
  };
