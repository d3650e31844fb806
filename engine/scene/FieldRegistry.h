// FieldRegistry: which serialized fields each class has. A class registers its
// field table once, from its layer's list of component classes at start-up
// (velmar::RegisterEngineTypes, game::RegisterHostTypes); templates,
// the template writer and Instantiate look the fields up by runtime type,
// through the chain of base classes.
#pragma once

#include <vector>

#include "engine/core/Type.h"
#include "engine/scene/FieldTable.h"

namespace velmar {

class FieldRegistry {
 public:
  using Declare = void (*)(FieldTable& table);

  /// Registers (or replaces) the fields `type` itself declares; `declare` runs
  /// once, on first use. Main thread or static initialisation.
  static void Register(const Type& type, Declare declare);
  /// Registers T::DeclareFields for T; also registers T's runtime type, so that
  /// templates find the class by name.
  template <typename T>
  static void Register() {
    Register(T::StaticType(), &T::DeclareFields);
  }

  /// Registers T's runtime type and, when T declares fields, T::DeclareFields
  /// unless fields of T are registered already. The start-up registration of
  /// a layer calls it for every component of the layer: it makes each known to
  /// Type::Find, which a program linked from a static library needs for classes
  /// its own code never mentions. Main thread.
  template <typename T>
  static void Ensure() {
    if constexpr (requires(FieldTable & t) { T::DeclareFields(t); }) {
      EnsureRegistered(T::StaticType(), &T::DeclareFields);
    } else {
      (void)T::StaticType();
    }
  }
  /// Register(type, declare) unless `type` registered fields already.
  static void EnsureRegistered(const Type& type, Declare declare);

  /// The fields of `type` and of every base, base classes' first. A field a
  /// subclass declares under a base field's name takes that field's place; a
  /// field it hides (FieldTable::HideInherited) is left out.
  /// The pointers stay valid until the next Register.
  [[nodiscard]] static std::vector<const FieldTable::Field*> Collect(const Type& type);
  /// True when `type` or a base registered fields.
  [[nodiscard]] static bool HasFields(const Type& type);
};

}  // namespace velmar
