// Life of a VM: creation, destruction, the periodic work of zyn_update and the VM's own globals.
#include <atomic>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>

#include "zyn/HeapState.h"

static_assert(std::is_same_v<cs_function, duk_c_function>,
              "a cs_function must be callable by the VM as it is: same signature as duk_c_function");
static_assert(ZYN_TYPE_NONE == DUK_TYPE_NONE && ZYN_TYPE_NIL == DUK_TYPE_UNDEFINED && ZYN_TYPE_NULL == DUK_TYPE_NULL &&
                  ZYN_TYPE_BOOL == DUK_TYPE_BOOLEAN && ZYN_TYPE_NUMBER == DUK_TYPE_NUMBER &&
                  ZYN_TYPE_ING == DUK_TYPE_STRING && ZYN_TYPE_OBJ == DUK_TYPE_OBJECT &&
                  ZYN_TYPE_BUF == DUK_TYPE_BUFFER && ZYN_TYPE_PTR == DUK_TYPE_POINTER &&
                  ZYN_TYPE_LFUNC == DUK_TYPE_LIGHTFUNC,
              "zyn_gettype passes the VM's type numbers through");

namespace zyn {
namespace {

// Heaps alive in this process, for zyn_update (which gets no context). Main thread only.
HeapState* liveHeaps = nullptr;
std::atomic<bool> paused{false};

// The VM calls this for errors nothing can catch (a script error raised outside any call, out of memory
// while handling an error). It must not return, and a C++ exception must not leave the library.
void Fatal(void* /*udata*/, const char* msg) {
  std::fprintf(stderr, "zyn: fatal error: %s\n", msg != nullptr ? msg : "(no message)");
  std::fflush(stderr);
  std::abort();
}

duk_ret_t Print(duk_context* ctx) {
  const duk_idx_t n = duk_get_top(ctx);
  for (duk_idx_t i = 0; i < n; ++i) {
    if (i > 0) std::fputc(' ', stdout);
    duk_size_t len = 0;
    const char* text = duk_safe_to_lstring(ctx, i, &len);
    std::fwrite(text, 1, len, stdout);
  }
  std::fputc('\n', stdout);
  std::fflush(stdout);
  return 0;
}

}  // namespace

HeapState& State(duk_context* ctx) noexcept {
  duk_memory_functions funcs;
  duk_get_memory_functions(ctx, &funcs);
  assert(funcs.udata != nullptr && "context does not belong to a heap made by zyn_create");
  return *static_cast<HeapState*>(funcs.udata);
}

}  // namespace zyn

using zyn::HeapState;

extern "C" {

zyn_context* zyn_create(void) {
  std::unique_ptr<HeapState> state;
  try {
    state = std::make_unique<HeapState>();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  duk_context* ctx = duk_create_heap(nullptr, nullptr, nullptr, state.get(), zyn::Fatal);
  if (ctx == nullptr) return nullptr;
  state->main = ctx;
  state->nextLive = zyn::liveHeaps;
  zyn::liveHeaps = state.release();
  return ctx;
}

void zyn_destroy(zyn_context* ctx) {
  if (ctx == nullptr) return;
  HeapState* state = &zyn::State(ctx);
  assert(state->main == ctx && "zyn_destroy needs the context zyn_create returned, not one of its threads");
  for (HeapState** link = &zyn::liveHeaps; *link != nullptr; link = &(*link)->nextLive) {
    if (*link == state) {
      *link = state->nextLive;
      break;
    }
  }
  // Finalizers run inside duk_destroy_heap and may still use the state (references), so it goes last.
  duk_destroy_heap(ctx);
  std::unique_ptr<HeapState> owned(state);
}

void zyn_refsetup(zyn_context* ctx) { zyn::EnsureRefs(ctx); }

void zyn_register(zyn_context* ctx) {
  duk_push_global_object(ctx);
  duk_push_c_function(ctx, zyn::Print, DUK_VARARGS);
  duk_put_prop_string(ctx, -2, "print");
  duk_pop(ctx);
}

void zyn_update(void) {
  if (zyn::paused.load(std::memory_order_acquire)) return;
  for (HeapState* state = zyn::liveHeaps; state != nullptr; state = state->nextLive) {
    // Duktape has no incremental collector: one full pass every so many steps keeps the pause rare, and
    // reference counting already frees everything that is not in a cycle.
    if (++state->updates >= ZYN_UPDATE_GC_INTERVAL) {
      state->updates = 0;
      duk_gc(state->main, 0);
    }
  }
}

void zyn_pause(void) { zyn::paused.store(true, std::memory_order_release); }

void zyn_resume(void) { zyn::paused.store(false, std::memory_order_release); }

void zyn_gc(zyn_context* ctx) {
  // The second pass frees what the finalizers of the first pass let go.
  duk_gc(ctx, 0);
  duk_gc(ctx, 0);
}

}  // extern "C"
