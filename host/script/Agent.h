// Agent<T>: a box that carries an engine value type (vector, colour, rect …)
// into the scripts by reference. Every push makes a new box; a script that
// changes a box's fields changes only that box.
#pragma once

#include <string>

#include "engine/core/Type.h"

namespace game {

/// Base of every value box, so the host can recognise one without knowing T.
class AgentBase : public velmar::VelmarObject {
  VELMAR_OBJECT(AgentBase, velmar::VelmarObject)
};

template <typename T>
class Agent final : public AgentBase {
 public:
  Agent() = default;
  explicit Agent(T o) : target(o) {}

  /// Each box class has its own runtime type, named after the value type's script class.
  static const velmar::Type& StaticType();
  const velmar::Type& GetType() const override { return StaticType(); }

  T target{};
};

/// The script class name of a value type (the name its box is registered under); specialised per type.
template <typename T>
struct ValueTypeName;

template <typename T>
const velmar::Type& Agent<T>::StaticType() {
  static const velmar::Type& type =
      velmar::Type::Register<Agent<T>, AgentBase>((std::string("Agent<") + ValueTypeName<T>::value + ">").c_str());
  return type;
}

template <typename T>
concept BoxedValue = requires {
  ValueTypeName<T>::value;
};

}  // namespace game

/// Declares that value type T crosses into scripts in an Agent<T> box named `name`.
#define MORLUNE_VALUE_TYPE(T, name)            \
  template <>                                  \
  struct game::ValueTypeName<T> {              \
    static constexpr const char* value = name; \
  };
