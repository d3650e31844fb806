// FieldTable: the serialized fields of one class, each with a JSON reader, a
// JSON writer and a copier, made from member pointers or accessor pairs by
// the codecs of FieldCodec.h. A component declares its fields once:
//
//   class Mover : public ScriptBehaviour {
//     VELMAR_OBJECT(Mover, ScriptBehaviour)
//    public:
//     static void DeclareFields(FieldTable& t) {
//       t.Add("speed", &Mover::speed_);                                 // a member
//       t.Add("target", &Mover::target_);                               // Ref<SceneObject>: a reference
//       t.Add("tint", &Mover::tint, &Mover::SetTint);                   // an accessor pair
//     }
//     …
//   };
//   VELMAR_SERIALIZABLE(Mover);   // in Mover.cpp, inside the class's namespace (FieldRegistry.h)
//
// A plain struct becomes a field value (a JSON object) by declaring its own
// fields: `static void DeclareFields(StructFieldTable<Pair>& t)`.
#pragma once

#include <cassert>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/VelmarObject.h"
#include "engine/scene/FieldCodec.h"

namespace velmar {

namespace field_table {

// The class and value type of an accessor pair, whatever its noexcept and
// reference qualifiers: `Vector3 localPosition() const noexcept`,
// `const std::string& tag() const`, `void SetTag(std::string)`.
template <typename F>
struct Getter;
template <typename C, typename R, bool NE>
struct Getter<R (C::*)() const noexcept(NE)> {
  using Class = C;
  using Value = std::remove_cvref_t<R>;
};
template <typename F>
struct Setter;
template <typename C, typename A, bool NE>
struct Setter<void (C::*)(A) noexcept(NE)> {
  using Class = C;
};

/// The value an accessor field keeps between getter and setter: the getter's
/// own type, or a Ref for an object pointer (so that the reference codec
/// applies and the object stays alive while the value is in hand).
template <typename Got>
struct Stored {
  using Type = Got;
  static Got&& Take(Got&& v) noexcept { return std::move(v); }
  static const Got& Take(const Got& v) noexcept { return v; }
  static Got&& Give(Got&& v) noexcept { return std::move(v); }
};
template <typename T>
struct Stored<T*> {
  using Object = std::remove_cv_t<T>;
  using Type = Ref<Object>;
  static Type Take(T* p) noexcept { return Type(const_cast<Object*>(p)); }
  static Object* Give(Type&& r) noexcept { return r.Get(); }
};

}  // namespace field_table

template <typename Holder>
class BasicFieldTable {
 public:
  using Reader = std::function<bool(Holder& target, const nlohmann::json& value, FieldReadContext& ctx)>;
  using Writer = std::function<nlohmann::json(const Holder& source, FieldWriteContext& ctx)>;
  using Copier = std::function<void(const Holder& from, Holder& to, FieldCopyContext& ctx)>;

  struct Field {
    std::string name;
    Reader read;  // false with ctx.error set when the value does not fit the field
    Writer write;
    Copier copy;  // sets `to`'s field from `from`'s, references mapped into the copy
    /// Drops the references the field holds (null for fields that hold none, and for accessor fields, whose
    /// setters must not run on a destroyed object). Run once its object was destroyed, so that references
    /// between destroyed components (a group and its toggles, a button and its target graphic) cannot
    /// keep one another alive.
    std::function<void(Holder& target)> release;
  };

  /// A field stored in the member `member` of T (T is Holder or derives from it).
  template <typename T, typename V>
  requires(!std::is_function_v<V> && std::is_base_of_v<Holder, T>) void Add(std::string name, V T::*member) {
    using Codec = FieldCodec<V>;
    Push(Field{std::move(name),
               [member](Holder& h, const nlohmann::json& j, FieldReadContext& ctx) {
                 V v{};
                 if (!Codec::Read(j, v, ctx)) return false;
                 static_cast<T&>(h).*member = std::move(v);
                 return true;
               },
               [member](const Holder& h, FieldWriteContext& ctx) {
                 return Codec::Write(static_cast<const T&>(h).*member, ctx);
               },
               [member](const Holder& from, Holder& to, FieldCopyContext& ctx) {
                 V v = static_cast<const T&>(from).*member;
                 Codec::Remap(v, ctx);
                 static_cast<T&>(to).*member = std::move(v);
               },
               ReleaseOf<T>(member)});
  }

  /// A field read through `getter` and written through `setter`, so that the
  /// class's own rules (normalising, notifying) apply. Accessors of a raw
  /// object pointer (`Camera* worldCamera() const`, `void SetWorldCamera(Camera*)`)
  /// make a reference field, as a Ref<Camera> member would.
  template <typename G, typename S>
  requires std::is_member_function_pointer_v<G> && std::is_member_function_pointer_v<S>
  void Add(std::string name, G getter, S setter) {
    using Got = typename field_table::Getter<G>::Value;
    using V = typename field_table::Stored<Got>::Type;
    using GC = typename field_table::Getter<G>::Class;
    using SC = typename field_table::Setter<S>::Class;
    static_assert(std::is_base_of_v<Holder, GC> && std::is_base_of_v<Holder, SC>,
                  "the accessors must belong to the class whose fields these are");
    using Codec = FieldCodec<V>;
    using Conv = field_table::Stored<Got>;
    Push(Field{std::move(name),
               [setter](Holder& h, const nlohmann::json& j, FieldReadContext& ctx) {
                 V v{};
                 if (!Codec::Read(j, v, ctx)) return false;
                 (static_cast<SC&>(h).*setter)(Conv::Give(std::move(v)));
                 return true;
               },
               [getter](const Holder& h, FieldWriteContext& ctx) {
                 return Codec::Write(Conv::Take((static_cast<const GC&>(h).*getter)()), ctx);
               },
               [getter, setter](const Holder& from, Holder& to, FieldCopyContext& ctx) {
                 V v = Conv::Take((static_cast<const GC&>(from).*getter)());
                 Codec::Remap(v, ctx);
                 (static_cast<SC&>(to).*setter)(Conv::Give(std::move(v)));
               }});
  }

  /// A field with hand-written functions, for values no codec covers.
  void AddCustom(Field field) { Push(std::move(field)); }

  /// In declaration order: readers apply the fields in this order.
  [[nodiscard]] const std::vector<Field>& fields() const noexcept { return fields_; }
  [[nodiscard]] const Field* Find(std::string_view name) const noexcept {
    for (const Field& f : fields_) {
      if (f.name == name) return &f;
    }
    return nullptr;
  }

 private:
  template <typename T, typename V>
  static std::function<void(Holder&)> ReleaseOf(V T::*member) {
    if constexpr (field_codec::HoldsReferences<V>::value) {
      return [member](Holder& h) { (static_cast<T&>(h).*member) = V{}; };
    } else {
      return nullptr;
    }
  }
  void Push(Field f) {
    assert(!f.name.empty() && !Find(f.name) && "a field name is declared once per class");
    fields_.push_back(std::move(f));
  }
  std::vector<Field> fields_;
};

/// The fields of an engine object class (scene object, components).
class FieldTable final : public BasicFieldTable<VelmarObject> {
 public:
  /// Takes a base class's field away from this class and its subclasses: for
  /// a base field whose value this class derives from fields of its own, so
  /// that a document cannot give both and have them fight.
  void HideInherited(std::string name) { hidden_.push_back(std::move(name)); }
  [[nodiscard]] const std::vector<std::string>& hidden() const noexcept { return hidden_; }

 private:
  std::vector<std::string> hidden_;
};

/// The fields of a plain struct used as a field value.
template <typename S>
using StructFieldTable = BasicFieldTable<S>;

/// Structs that declare their fields read and write as JSON objects; members
/// not given keep their default values, unknown members are refused.
template <typename S>
requires requires(StructFieldTable<S>& t) { S::DeclareFields(t); }
struct FieldCodec<S> {
  static const StructFieldTable<S>& Table() {
    static const StructFieldTable<S> table = [] {
      StructFieldTable<S> t;
      S::DeclareFields(t);
      return t;
    }();
    return table;
  }
  static bool Read(const nlohmann::json& j, S& out, FieldReadContext& ctx) {
    if (!j.is_object()) return field_codec::Fail(ctx, "expected an object");
    S value{};
    for (const auto& f : Table().fields()) {
      auto it = j.find(f.name);
      if (it == j.end()) continue;
      if (!f.read(value, *it, ctx)) {
        ctx.error = "\"" + f.name + "\": " + ctx.error;
        return false;
      }
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (!Table().Find(it.key())) return field_codec::Fail(ctx, "unknown member \"" + it.key() + "\"");
    }
    out = std::move(value);
    return true;
  }
  static nlohmann::json Write(const S& v, FieldWriteContext& ctx) {
    nlohmann::json o = nlohmann::json::object();
    for (const auto& f : Table().fields()) o[f.name] = f.write(v, ctx);
    return o;
  }
  static void Remap(S& v, FieldCopyContext& ctx) {
    const S original = v;
    for (const auto& f : Table().fields()) f.copy(original, v, ctx);
  }
};

}  // namespace velmar
