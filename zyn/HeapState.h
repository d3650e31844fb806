// HeapState: what libzyn.so keeps per VM next to the Duktape heap (the reference table, the registration
// scopes, the periodic-work counter). Internal to the library.
#pragma once

#include <cstdint>

#include "duktape.h"
#include "zyn/zyn.h"

namespace zyn {

/// One open level of a registration batch (global object, module, class or enumeration).
struct RegScope {
  enum class Kind : std::uint8_t { Global, Module, Class, Enum };
  Kind kind = Kind::Global;
  void* target = nullptr;  // where plain members go: the object, the module, the class, the enumeration
  void* proto = nullptr;   // Class only: where instance members go
};

inline constexpr int kMaxRegDepth = 32;

struct HeapState {
  duk_context* main = nullptr;  // the heap's own thread, used for work that has no caller context
  HeapState* nextLive = nullptr;
  unsigned updates = 0;

  // Reference table: refs[handle] holds the value, a released handle is absent from refs and waits on the
  // freeHandles stack. Handles start at 1 so that 0 can mean "none". Both arrays live in the heap stash,
  // which keeps them alive; these are their identity pointers.
  void* refs = nullptr;
  void* freeHandles = nullptr;

  // Registration scopes. depth 0 = no batch open; scopes[0] is the global object. The objects are also
  // held in the heap stash so a scope can never point at a freed object.
  int depth = 0;
  RegScope scopes[kMaxRegDepth];
  void* scopeHolder = nullptr;
};

/// The state of the heap ctx belongs to (any of its threads).
[[nodiscard]] HeapState& State(duk_context* ctx) noexcept;

/// Key under which the reference table's arrays are kept in the heap stash.
inline constexpr const char* kStashRefs = DUK_HIDDEN_SYMBOL("zynRefs");
inline constexpr const char* kStashFreeHandles = DUK_HIDDEN_SYMBOL("zynFreeHandles");
inline constexpr const char* kStashScopes = DUK_HIDDEN_SYMBOL("zynScopes");

/// Makes sure the reference table exists.
void EnsureRefs(duk_context* ctx);

}  // namespace zyn
