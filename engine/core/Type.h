// Type: the runtime type of an engine or host class (name, base, factory, is it
// a component). Answers "is this class or derived from it" for component lookup,
// AddComponent(type) and the script host's type checks.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/VelmarObject.h"

namespace velmar {

class Type;

/// Methods of a class that may be called by name after a delay (Invoke).
/// The names are part of the contract between components and their callers.
class InvokableTable {
 public:
  using Call = std::function<void(VelmarObject&)>;

  /// Registers `method` of T under `name`; the object it is called on is a T.
  template <typename T>
  void Add(std::string name, void (T::*method)()) {
    entries_.push_back(Entry{std::move(name), [method](VelmarObject& o) { (static_cast<T&>(o).*method)(); }});
  }
  /// The method registered under `name` in this table, or null.
  [[nodiscard]] const Call* Find(std::string_view name) const;

 private:
  struct Entry {
    std::string name;
    Call call;
  };
  std::vector<Entry> entries_;
};

class Type final : public VelmarObject {
 public:
  using Factory = Ref<VelmarObject> (*)();

  Type(std::string name, const Type* base, Factory factory, bool isComponent);

  [[nodiscard]] const std::string& Name() const noexcept { return typeName_; }
  /// Short name without a namespace prefix; the same as Name() for engine classes.
  [[nodiscard]] const Type* Base() const noexcept { return base_; }
  [[nodiscard]] bool IsComponent() const noexcept { return isComponent_; }
  [[nodiscard]] bool CanCreate() const noexcept { return factory_ != nullptr; }
  /// A new instance, or null when the class is abstract.
  [[nodiscard]] Ref<VelmarObject> Create() const { return factory_ ? factory_() : nullptr; }

  /// True when this is `other` or derives from it.
  [[nodiscard]] bool IsOrDerivesFrom(const Type& other) const noexcept;

  /// Finds a method registered for delayed calls on this class or a base.
  [[nodiscard]] const InvokableTable::Call* FindInvokable(std::string_view name) const;
  InvokableTable& Invokables() noexcept { return invokables_; }

  /// Looks a registered type up by name (the class name as written in code).
  [[nodiscard]] static const Type* Find(std::string_view name);

  const Type& GetType() const override;
  static const Type& StaticType();

  /// Registers the type of T once; used by VELMAR_OBJECT.
  template <typename T, typename Base>
  static const Type& Register(const char* name);

 private:
  static Type& Add(Ref<Type> t);

  std::string typeName_;
  const Type* base_;
  Factory factory_;
  bool isComponent_;
  InvokableTable invokables_;
};

class Component;

template <typename T, typename Base>
const Type& Type::Register(const char* name) {
  Factory factory = nullptr;
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
    factory = +[]() -> Ref<VelmarObject> { return Ref<VelmarObject>(MakeRef<T>()); };
  }
  const Type* base = nullptr;
  if constexpr (!std::is_same_v<Base, void>) base = &Base::StaticType();
  constexpr bool isComponent = std::is_base_of_v<Component, T>;
  Type& t = Add(MakeRef<Type>(name, base, factory, isComponent));
  if constexpr (requires(InvokableTable & table) { T::DeclareInvokables(table); }) {
    T::DeclareInvokables(t.Invokables());
  }
  return t;
}

}  // namespace velmar

/// Declares the runtime type of a class. Put it first in the class body:
///   class Foo : public Component { VELMAR_OBJECT(Foo, Component) ... };
/// A class may declare `static void DeclareInvokables(velmar::InvokableTable&)`
/// to list the methods that Invoke may call by name.
#define VELMAR_OBJECT(Class, BaseClass)                                                     \
 public:                                                                                    \
  using Super = BaseClass;                                                                  \
  static const ::velmar::Type& StaticType() {                                               \
    static const ::velmar::Type& type = ::velmar::Type::Register<Class, BaseClass>(#Class); \
    return type;                                                                            \
  }                                                                                         \
  const ::velmar::Type& GetType() const override { return StaticType(); }                   \
                                                                                            \
 private:
