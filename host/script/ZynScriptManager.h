// ZynScriptManager: carries values between the VM stack and host code (typed
// readers for wrapper arguments, pushers for results, value boxes, arrays, the
// overload test) and owns the maps between host classes and script type paths.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/Type.h"
#include "host/script/Agent.h"
#include "host/script/Bind.h"
#include "host/script/HostArray.h"
#include "host/script/Native.h"
#include "host/script/VarValue.h"

namespace game {

class ZynScriptManager {
 public:
  // ---- pushers: each leaves one value on top --------------------------------------
  static void Push(zyn_context* ctx, std::string_view s) { Native::pushlstr(ctx, s.data(), s.size()); }
  static void Push(zyn_context* ctx, bool b) { Native::pushbool(ctx, b); }
  static void Push(zyn_context* ctx, int32_t i) { Native::pushint(ctx, i); }
  static void Push(zyn_context* ctx, double d) { Native::pushnum(ctx, d); }
  static void PushChar(zyn_context* ctx, char16_t c) { Native::pushint(ctx, static_cast<int>(c)); }
  /// The host object through the binding table with the script path of its exact class; null pushes null.
  static void PushObject(zyn_context* ctx, const velmar::VelmarObject* obj);
  /// A new box holding `value`, with the box class's script path.
  template <BoxedValue T>
  static void PushAgent(zyn_context* ctx, const T& value) {
    PushObject(ctx, velmar::MakeRef<Agent<T>>(value).Get());
  }
  /// By the value's own kind (number, string, boolean, object …).
  static void PushVarObject(zyn_context* ctx, const VarValue& v);
  /// A new script array, elements pushed by the PushVarObject rule.
  static void PushArray(zyn_context* ctx, const VarArray& items);

  // ---- readers ----------------------------------------------------------------------
  /// The string at `index`, or nullopt when it is not a string (no error).
  [[nodiscard]] static std::optional<std::string> GetString(zyn_context* ctx, int index);
  [[nodiscard]] static bool GetBoolean(zyn_context* ctx, int index) { return Native::reqbool(ctx, index); }
  [[nodiscard]] static int32_t GetInt(zyn_context* ctx, int index) { return Native::reqint(ctx, index); }
  [[nodiscard]] static double GetDouble(zyn_context* ctx, int index) { return Native::reqnum(ctx, index); }
  [[nodiscard]] static char16_t GetChar(zyn_context* ctx, int index);
  /// The bound host object, or null.
  [[nodiscard]] static velmar::VelmarObject* GetObject(zyn_context* ctx, int index) {
    return Bind::RequireCsObject(ctx, index);
  }

  /// Whether a generically read argument fits a parameter (the overload test).
  /// `paramType` null stands for "a scalar or string parameter"; see Marshal<T>::Matches.
  [[nodiscard]] static bool CompareObject(const VarValue& value, const velmar::Type& paramType);

  // ---- the two type maps ------------------------------------------------------------
  /// Script path of a host class ("Game.Timer"), or null.
  [[nodiscard]] static const std::string* GetZynType(const velmar::Type& type);
  /// Host class registered under a script path, or null.
  [[nodiscard]] static const velmar::Type* GetCsType(std::string_view path);
  static void MapType(const velmar::Type& type, std::string path);
  /// Clears both maps (boot teardown).
  static void Destroy();

  /// Registers every script-visible class and enumeration (the ordered table, then UserData).
  static void Register(zyn_context* ctx);
};

}  // namespace game
