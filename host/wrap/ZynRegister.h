// ZynRegister and CustomRegister: the two registration passes that ZynScriptManager.Register runs right
// after the engine is created, both read from the one registration list (RegistrationList.h).
#pragma once

#include <cstdint>
#include <span>

#include "zyn/zyn.h"

namespace game {

/// One entry of the registration list, as the registration passes and the registration test read it.
struct RegistrationEntry {
  enum class Kind : uint8_t { Class, Enum };
  enum class State : uint8_t { Built, Pending, Extra };
  Kind kind;
  State state;
  const char* module;                ///< "VelmarEngine", "VelmarEngine.UI", "Tween" or "Game"
  const char* outer;                 ///< the enclosing class of a nested enumeration, else ""
  const char* name;                  ///< the script name
  const char* base;                  ///< the base class's full path ("" for none); classes only
  void (*registerFn)(zyn_context*);  ///< null while pending
};

struct ZynRegister {
  /// Registers every built and extra entry of the list in its order, modules opened as the entries ask
  /// (`reg_start` first, `reg_end` last). Throws the host error of a class whose base is not registered.
  static void Register(zyn_context* ctx);
  /// The whole list, pending entries included.
  [[nodiscard]] static std::span<const RegistrationEntry> Entries() noexcept;
};

struct CustomRegister {
  /// Registers the script-facing data component `UserData` in module "Game".
  static void Register(zyn_context* ctx);
  [[nodiscard]] static std::span<const RegistrationEntry> Entries() noexcept;
};

}  // namespace game
