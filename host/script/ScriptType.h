// ScriptType: what a host type is on the script side, as the API reference writes it. Every Marshal<T>
// says its own (Marshal<T>::Script()), so a type that crosses the boundary cannot lack one: the API
// recorder asks for it wherever a wrapper uses the type, and a Marshal without it does not build.
#pragma once

#include <cstdint>
#include <typeinfo>
#include <utility>
#include <vector>

namespace velmar {
class Type;
}

namespace game {

struct ScriptType {
  enum class Kind : uint8_t {
    Void,  ///< no value (a result only)
    Boolean,
    Number,
    String,
    Any,       ///< any script value, read generically
    Object,    ///< a host class or a value-type box: `type` is its runtime type
    Enum,      ///< a C++ enumeration, a number on the script side: `enumType` names it
    Array,     ///< read from a script array or a host array, pushed as a host array: items[0] is the element
    Function,  ///< a script function given to the host: items[0] the result, then the parameters
    Nothing,   ///< a value that reads as null and cannot be set (event getters)
  };
  Kind kind = Kind::Void;
  /// null is a value the host accepts (parameter) or may give (result) beside the type's own values.
  bool nullable = false;
  const velmar::Type* type = nullptr;
  const std::type_info* enumType = nullptr;
  std::vector<ScriptType> items;

  static ScriptType Of(Kind k, bool nullable = false) { return ScriptType{k, nullable, nullptr, nullptr, {}}; }
  static ScriptType ObjectOf(const velmar::Type& t, bool nullable) {
    return ScriptType{Kind::Object, nullable, &t, nullptr, {}};
  }
  static ScriptType EnumOf(const std::type_info& e) { return ScriptType{Kind::Enum, false, nullptr, &e, {}}; }
  static ScriptType ArrayOf(ScriptType element, bool nullable) {
    return ScriptType{Kind::Array, nullable, nullptr, nullptr, {std::move(element)}};
  }
};

}  // namespace game
