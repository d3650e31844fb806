#include "host/script/FunctionAgent.h"

#include "host/base/BugReport.h"
#include "host/script/Engine.h"

namespace game {

FunctionAgent::FunctionAgent(zyn_context* /*threadCtx*/, void* ptr) {
  Engine* e = Engine::engine;
  if (!e || !e->ctx) return;
  Native::pushptr(e->ctx, ptr);
  funref = Native::refobj(e->ctx);
}

VarValue FunctionAgent::CallWith(const std::function<int(zyn_context*)>& fill) {
  Engine* e = Engine::engine;
  zyn_context* ctx = e ? e->ctx : nullptr;
  if (!ctx || funref == 0) return {};
  Native::pushref(ctx, funref);
  if (!Native::isfun(ctx, -1)) {
    Native::pop(ctx);
    return {};
  }
  const int n = fill(ctx);
  VarValue result;
  if (Native::pcall(ctx, n) != 0) {
    BugReport::Report(std::string("Error: ") + Native::tostr(ctx, -1));
  } else {
    result = Bind::GetVarObject(ctx, -1);
  }
  Native::pop(ctx);
  return result;
}

void FunctionAgent::Release() {
  if (unrefed) return;
  unrefed = true;
  if (funref != 0) {
    // Queued: the last holder may go on any thread, or inside a VM call.
    if (Engine::engine) Engine::engine->unRef(funref);
    funref = 0;
  }
}

}  // namespace game
