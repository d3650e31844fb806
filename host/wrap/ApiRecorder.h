// The script API as the wrappers register it: while an ApiRecorder is alive, every ClassDef and every
// enumeration registered notes what it hands the VM (names, C++ signatures read as script types). The
// API reference (ApiReference.h) is written from this record, so it lists exactly what the scripts get.
#pragma once

#include <cstdint>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "host/script/ScriptType.h"

namespace game {
struct RegistrationEntry;
}

namespace game::wrap {

struct ApiParam {
  enum class Pass : uint8_t {
    In,   ///< a plain argument
    Out,  ///< a number or boolean by reference: passed in, and its new value comes back in the result array
    Box,  ///< a value type by reference: the box passed is written; the result is an array all the same
  };
  ScriptType type;
  Pass pass = Pass::In;
};

struct ApiSignature {
  std::vector<ApiParam> params;
  ScriptType result;  ///< Kind::Void for none
  /// The C++ function as the compiler names it ("&game::Timer::ResetTimer", "game::New<Timer, …>"), from
  /// which the reference finds its parameter names; "" when there is none.
  std::string cppName;
  /// Leading C++ parameters the script does not pass (the object of a free function made a method).
  size_t selfParams = 0;
  /// True when by-reference parameters make the result an array: [result (unless void), out values...].
  [[nodiscard]] bool ResultIsArray() const noexcept;
};

struct ApiMember {
  enum class Kind : uint8_t {
    Field,         ///< read (and written unless read-only) on instances
    StaticField,   ///< read (and written unless read-only) on the class
    Method,        ///< called on instances
    StaticMethod,  ///< called on the class
  };
  Kind kind = Kind::Method;
  std::string name;
  bool readonly = false;
  ScriptType type;                      ///< fields
  std::vector<ApiSignature> overloads;  ///< methods, in the order the call tries them
};

struct ApiClass {
  std::string module;  ///< "VelmarEngine.UI"
  std::string name;
  std::string base;  ///< the base class's script path, "" for none
  const velmar::Type* type = nullptr;
  bool constructible = false;
  std::vector<ApiSignature> constructors;
  std::vector<ApiMember> members;
  [[nodiscard]] std::string Path() const { return module + "." + name; }
};

struct ApiEnum {
  std::string module;
  std::string outer;  ///< the class it is nested in, "" for none
  std::string name;
  std::vector<std::pair<std::string, int>> values;
  std::vector<std::type_index> cppTypes;  ///< the C++ enumerations it stands for
  [[nodiscard]] std::string Path() const { return module + "." + (outer.empty() ? "" : outer + ".") + name; }
};

struct Api {
  std::vector<ApiClass> classes;
  std::vector<ApiEnum> enums;
};

class ApiRecorder {
 public:
  ApiRecorder();
  ~ApiRecorder();
  ApiRecorder(const ApiRecorder&) = delete;
  ApiRecorder& operator=(const ApiRecorder&) = delete;

  /// The recorder registrations report to, or null while none records.
  [[nodiscard]] static ApiRecorder* Active() noexcept;

  /// The registration pass is at `e`: the module and enclosing class of the enumerations that follow.
  void AtEntry(const RegistrationEntry& e);
  void AddClass(ApiClass c);
  void AddEnum(std::string name, std::vector<std::pair<std::string, int>> values);
  /// The C++ enumeration E is what the enumeration registered last stands for.
  void LinkEnum(std::type_index cppType);

  [[nodiscard]] Api Take() { return std::move(api_); }

 private:
  ApiRecorder* previous_;
  std::string module_, outer_;
  Api api_;
};

/// Registers every script class and enumeration in a VM of its own with a recorder on, and gives the record.
Api RecordApi();

}  // namespace game::wrap
