// The value stack: stack shape, pushing, reading and object members. Thin by design: each call is one or
// two Duktape calls, because wrappers run these on every script-to-host call.
#include <cassert>
#include <cstring>

#include "zyn/HeapState.h"

extern "C" {

// ---- stack

int zyn_gettop(zyn_context* ctx) { return duk_get_top(ctx); }

void zyn_pop(zyn_context* ctx) { duk_pop(ctx); }

void zyn_clone(zyn_context* ctx, int idx) { duk_dup(ctx, idx); }

void zyn_uremove(zyn_context* ctx, int idx) { duk_remove(ctx, idx); }

// ---- push

void zyn_pushnull(zyn_context* ctx) { duk_push_null(ctx); }

void zyn_pushbool(zyn_context* ctx, int value) { duk_push_boolean(ctx, value != 0); }

void zyn_pushint(zyn_context* ctx, int value) { duk_push_int(ctx, value); }

void zyn_pushnum(zyn_context* ctx, double value) { duk_push_number(ctx, value); }

void zyn_pushstr(zyn_context* ctx, const char* str) { duk_push_string(ctx, str); }

void zyn_pushlstr(zyn_context* ctx, const char* bytes, size_t len) {
  assert((bytes != nullptr || len == 0) && "zyn_pushlstr: null bytes with a length");
  duk_push_lstring(ctx, len == 0 ? "" : bytes, len);
}

void zyn_pushlstrd(zyn_context* ctx, const char* bytes, size_t len) {
  assert((bytes != nullptr || len == 0) && "zyn_pushlstrd: null bytes with a length");
  void* data = duk_push_fixed_buffer(ctx, len);
  if (len > 0) std::memcpy(data, bytes, len);
}

void zyn_pushobj(zyn_context* ctx) { duk_push_object(ctx); }

void zyn_pusharr(zyn_context* ctx) { duk_push_array(ctx); }

void zyn_pushglobalobj(zyn_context* ctx) { duk_push_global_object(ctx); }

void zyn_pushstash(zyn_context* ctx) {
  // The global stash is the host's; libzyn.so keeps its own tables in the heap stash.
  duk_push_global_stash(ctx);
}

void zyn_pushself(zyn_context* ctx) { duk_push_this(ctx); }

void zyn_pushptr(zyn_context* ctx, void* ptr) { duk_push_heapptr(ctx, ptr); }

void zyn_pushcfun(zyn_context* ctx, cs_function fn, int nargs) {
  assert(fn != nullptr && "zyn_pushcfun: null function");
  duk_push_c_function(ctx, fn, nargs < 0 ? DUK_VARARGS : nargs);
}

// ---- read

int zyn_gettype(zyn_context* ctx, int idx) { return duk_get_type(ctx, idx); }

int zyn_isarr(zyn_context* ctx, int idx) { return duk_is_array(ctx, idx) ? 1 : 0; }

int zyn_isfun(zyn_context* ctx, int idx) { return duk_is_function(ctx, idx) ? 1 : 0; }

int zyn_isnum(zyn_context* ctx, int idx) { return duk_is_number(ctx, idx) ? 1 : 0; }

int zyn_isobj(zyn_context* ctx, int idx) { return duk_is_object(ctx, idx) ? 1 : 0; }

int zyn_isstr(zyn_context* ctx, int idx) { return duk_is_string(ctx, idx) ? 1 : 0; }

int zyn_isnil(zyn_context* ctx, int idx) { return duk_is_null_or_undefined(ctx, idx) ? 1 : 0; }

int zyn_reqint(zyn_context* ctx, int idx) { return duk_require_int(ctx, idx); }

double zyn_reqnum(zyn_context* ctx, int idx) { return duk_require_number(ctx, idx); }

int zyn_reqbool(zyn_context* ctx, int idx) { return duk_require_boolean(ctx, idx) ? 1 : 0; }

const char* zyn_reqstr(zyn_context* ctx, int idx) { return duk_require_string(ctx, idx); }

const char* zyn_tostr(zyn_context* ctx, int idx) { return duk_safe_to_string(ctx, idx); }

void* zyn_getptr(zyn_context* ctx, int idx) { return duk_get_heapptr(ctx, idx); }

void* zyn_toptr(zyn_context* ctx, int idx) { return duk_get_heapptr(ctx, idx); }

size_t zyn_getlen(zyn_context* ctx, int idx) { return duk_get_length(ctx, idx); }

void* zyn_tobuf(zyn_context* ctx, int idx, size_t* len) {
  duk_size_t size = 0;
  void* data = nullptr;
  if (duk_is_string(ctx, idx)) {
    // Byte strings that begin like a symbol (0xFF or 0x80..0x82, as bytecode does) are symbols to the VM,
    // which refuses to coerce them; their bytes are what the caller wants, so copy those.
    const duk_idx_t at = duk_normalize_index(ctx, idx);
    const char* bytes = duk_get_lstring(ctx, at, &size);
    data = duk_push_fixed_buffer(ctx, size);
    if (size > 0) std::memcpy(data, bytes, size);
    duk_replace(ctx, at);
  } else {
    data = duk_to_buffer(ctx, idx, &size);
  }
  if (len != nullptr) *len = size;
  return data;
}

// ---- fields

int zyn_getfieldstr(zyn_context* ctx, int obj, const char* key) { return duk_get_prop_string(ctx, obj, key) ? 1 : 0; }

int zyn_getfieldidx(zyn_context* ctx, int obj, int n) {
  assert(n >= 0 && "zyn_getfieldidx: negative member index");
  return duk_get_prop_index(ctx, obj, static_cast<duk_uarridx_t>(n)) ? 1 : 0;
}

void zyn_putfieldstr(zyn_context* ctx, int obj, const char* key) { duk_put_prop_string(ctx, obj, key); }

void zyn_putfieldidx(zyn_context* ctx, int obj, int n) {
  assert(n >= 0 && "zyn_putfieldidx: negative member index");
  duk_put_prop_index(ctx, obj, static_cast<duk_uarridx_t>(n));
}

void zyn_delfieldidx(zyn_context* ctx, int obj, int n) {
  assert(n >= 0 && "zyn_delfieldidx: negative member index");
  duk_del_prop_index(ctx, obj, static_cast<duk_uarridx_t>(n));
}

void zyn_getmeta(zyn_context* ctx, int idx) {
  if (duk_is_function(ctx, idx)) {
    // A class stands for the prototype of its instances: the host makes bound objects by giving a new
    // object the prototype of the class it pushed (push_type, getmeta, setmeta).
    duk_get_prop_string(ctx, idx, "prototype");
    return;
  }
  if (!duk_is_object(ctx, idx)) {
    duk_push_undefined(ctx);
    return;
  }
  duk_get_prototype(ctx, idx);
}

void zyn_setmeta(zyn_context* ctx, int idx) { duk_set_prototype(ctx, idx); }

void zyn_ustrcat(zyn_context* ctx, int n) { duk_concat(ctx, n); }

}  // extern "C"
