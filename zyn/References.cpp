// Reference table and finalizers. A handle keeps a value alive from the host side (delegates, stored
// script values); the table lives in the heap stash so the collector sees what it holds.
//
// Finalizers may run whenever a value is freed, also inside these functions (releasing a handle frees
// its value at once), and a finalizer may take or release handles itself. Every change therefore leaves
// the table consistent before the step that can free a value.
#include <cassert>
#include <climits>

#include "zyn/HeapState.h"

namespace zyn {
namespace {

[[nodiscard]] void* NewStashArray(duk_context* ctx, const char* key) {
  duk_push_heap_stash(ctx);
  duk_push_array(ctx);
  void* array = duk_get_heapptr(ctx, -1);
  duk_put_prop_string(ctx, -2, key);
  duk_pop(ctx);
  return array;
}

}  // namespace

void EnsureRefs(duk_context* ctx) {
  HeapState& state = State(ctx);
  if (state.refs != nullptr) return;
  state.refs = NewStashArray(ctx, kStashRefs);
  state.freeHandles = NewStashArray(ctx, kStashFreeHandles);
  // Slot 0 is never handed out, so 0 can mean "no handle".
  duk_push_heapptr(ctx, state.refs);
  duk_push_undefined(ctx);
  duk_put_prop_index(ctx, -2, 0);
  duk_pop(ctx);
}

}  // namespace zyn

using zyn::HeapState;

extern "C" {

int zyn_refobj(zyn_context* ctx) {
  zyn::EnsureRefs(ctx);
  HeapState& state = zyn::State(ctx);
  // [ ... value ]
  duk_push_heapptr(ctx, state.freeHandles);
  duk_uarridx_t handle = 0;
  const duk_size_t freeCount = duk_get_length(ctx, -1);
  if (freeCount > 0) {
    duk_get_prop_index(ctx, -1, static_cast<duk_uarridx_t>(freeCount - 1));
    handle = static_cast<duk_uarridx_t>(duk_get_uint(ctx, -1));
    duk_pop(ctx);
    duk_set_length(ctx, -1, freeCount - 1);
  }
  duk_pop(ctx);
  duk_push_heapptr(ctx, state.refs);
  if (handle == 0) {
    // Released slots are deleted, which does not shorten the array: its length is always fresh.
    const duk_size_t length = duk_get_length(ctx, -1);
    assert(length < INT_MAX && "zyn_refobj: reference table full");
    handle = static_cast<duk_uarridx_t>(length);
  }
  duk_swap_top(ctx, -2);
  duk_put_prop_index(ctx, -2, handle);  // [ ... refs ]
  duk_pop(ctx);
  return static_cast<int>(handle);
}

void zyn_pushref(zyn_context* ctx, int handle) {
  HeapState& state = zyn::State(ctx);
  if (handle <= 0 || state.refs == nullptr) {
    duk_push_undefined(ctx);
    return;
  }
  duk_push_heapptr(ctx, state.refs);
  duk_get_prop_index(ctx, -1, static_cast<duk_uarridx_t>(handle));
  duk_remove(ctx, -2);
}

void zyn_unref(zyn_context* ctx, int handle) {
  HeapState& state = zyn::State(ctx);
  if (handle <= 0 || state.refs == nullptr) return;
  const auto slot = static_cast<duk_uarridx_t>(handle);
  duk_push_heapptr(ctx, state.refs);
  if (!duk_has_prop_index(ctx, -1, slot)) {  // never handed out, or released already
    duk_pop(ctx);
    return;
  }
  // The slot disappears first; only then is the handle offered again. A finalizer run by the deletion
  // sees a table without this handle, neither held nor free.
  duk_del_prop_index(ctx, -1, slot);
  duk_pop(ctx);
  duk_push_heapptr(ctx, state.freeHandles);
  duk_push_uint(ctx, slot);
  duk_put_prop_index(ctx, -2, static_cast<duk_uarridx_t>(duk_get_length(ctx, -2)));
  duk_pop(ctx);
}

void zyn_getfin(zyn_context* ctx, int idx) {
  if (!duk_is_object(ctx, idx)) {
    duk_push_undefined(ctx);
    return;
  }
  duk_get_finalizer(ctx, idx);
}

void zyn_setfin(zyn_context* ctx, int idx) { duk_set_finalizer(ctx, idx); }

}  // extern "C"
