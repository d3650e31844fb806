// FunctionAgent: a counted reference to a script function, and the host
// callbacks (std::function) made from it. The reference keeps the function
// alive in the VM until the last host callback holding it is dropped; then the
// handle is queued for release on the main thread.
#pragma once

#include <functional>
#include <memory>
#include <tuple>

#include "host/script/Convert.h"
#include "host/script/Marshal.h"
#include "host/script/VarValue.h"
#include "zyn/zyn.h"

namespace game {

class FunctionAgent {
 public:
  /// References the value whose identity pointer is `ptr`, in the engine's main context.
  FunctionAgent(zyn_context* threadCtx, void* ptr);
  ~FunctionAgent() { Release(); }
  FunctionAgent(const FunctionAgent&) = delete;
  FunctionAgent& operator=(const FunctionAgent&) = delete;

  /// Calls the function with arguments already pushed by `fill` (which returns
  /// how many it pushed). A script error is reported through BugReport and
  /// gives null; so does a VM that is gone or a value that is not a function.
  VarValue CallWith(const std::function<int(zyn_context*)>& fill);

  template <typename... A>
  VarValue Call(const A&... args) {
    return CallWith([&]([[maybe_unused]] zyn_context* ctx) {
      (Marshal<std::decay_t<A>>::Push(ctx, args), ...);
      return static_cast<int>(sizeof...(A));
    });
  }

  /// Gives the handle back now (queued); later calls do nothing.
  void Release();

  int funref = 0;
  bool unrefed = false;
};

/// A host callback that does nothing, for a callback argument that is not a function.
template <typename R, typename... A>
std::function<R(A...)> NoOpDelegate() {
  return [](A...) -> R {
    if constexpr (std::is_void_v<R>) {
      return;
    } else {
      return FromVar<R>(VarValue());  // fails the caller, as a wrong result does
    }
  };
}

/// A host delegate that crossed back into the scripts (a plain bound object).
class DelegateObject final : public velmar::VelmarObject {
  VELMAR_OBJECT(DelegateObject, velmar::VelmarObject)
 public:
  std::shared_ptr<void> target;
};

class DelegateBinder {
 public:
  /// The host callback for the script value at `index`: null for null or
  /// undefined, a no-op for a value that is not a function.
  template <typename R, typename... A>
  static std::function<R(A...)> Get(zyn_context* ctx, int index) {
    if (Native::isnil(ctx, index)) return nullptr;
    if (!Native::isfun(ctx, index)) return NoOpDelegate<R, A...>();
    auto agent = std::make_shared<FunctionAgent>(ctx, Native::getptr(ctx, index));
    return [agent](A... args) -> R {
      VarValue result = agent->Call(args...);
      if constexpr (!std::is_void_v<R>) return FromVar<R>(result);
    };
  }
};

template <typename R, typename... A>
struct Marshal<std::function<R(A...)>> {
  using Stored = std::function<R(A...)>;
  static Stored Read(zyn_context* ctx, int i) { return DelegateBinder::Get<R, A...>(ctx, i); }
  static void Push(zyn_context* ctx, const Stored& f) {
    if (!f) {
      Native::pushnull(ctx);
      return;
    }
    auto holder = velmar::MakeRef<DelegateObject>();
    holder->target = std::make_shared<Stored>(f);
    ZynScriptManager::PushObject(ctx, holder.Get());
  }
  // A function reads as nothing in the generic reader, so it matches like null.
  static bool Matches(const VarValue& v) { return v.isNull(); }
  static ScriptType Script() {
    ScriptType f = ScriptType::Of(ScriptType::Kind::Function, true);
    if constexpr (std::is_void_v<R>) {
      f.items.push_back(ScriptType::Of(ScriptType::Kind::Void));
    } else {
      f.items.push_back(Marshal<std::decay_t<R>>::Script());
    }
    (f.items.push_back(Marshal<std::decay_t<A>>::Script()), ...);
    return f;
  }
};

}  // namespace game
