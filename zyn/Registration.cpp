// Registration of the host's script-visible namespaces: modules are plain objects, classes constructor
// functions with a prototype, enumerations frozen objects of numbers. Also the look-up of registered
// classes by dotted path.
#include <cassert>
#include <cstdio>
#include <cstring>

#include "zyn/HeapState.h"

namespace zyn {
namespace {

using Kind = RegScope::Kind;

constexpr const char* kClassMark = DUK_HIDDEN_SYMBOL("zynClass");
constexpr const char* kHostFunction = DUK_HIDDEN_SYMBOL("zynHost");

constexpr duk_uint_t kMemberFlags =
    DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_SET_WRITABLE | DUK_DEFPROP_SET_CONFIGURABLE | DUK_DEFPROP_FORCE;

[[nodiscard]] duk_idx_t ToNargs(int nargs) noexcept { return nargs < 0 ? DUK_VARARGS : nargs; }

// A cs_function travels through the VM as a pointer value; function and object pointers have the same
// size on every platform the host runs on.
void PushHostFunction(duk_context* ctx, cs_function fn) { duk_push_pointer(ctx, reinterpret_cast<void*>(fn)); }

[[nodiscard]] cs_function CurrentHostFunction(duk_context* ctx) {
  duk_push_current_function(ctx);
  duk_get_prop_string(ctx, -1, kHostFunction);
  auto fn = reinterpret_cast<cs_function>(duk_get_pointer(ctx, -1));
  duk_pop_2(ctx);
  return fn;
}

[[nodiscard]] RegScope& Top(HeapState& state) {
  assert(state.depth > 0 && "registration call outside zyn_reg_start / zyn_reg_end");
  return state.scopes[state.depth - 1];
}

void Push(duk_context* ctx, HeapState& state, RegScope scope) {
  assert(state.depth < kMaxRegDepth && "registration nested too deeply");
  // Hold the scope's objects from the heap stash for as long as the scope is open.
  duk_push_heapptr(ctx, state.scopeHolder);
  duk_push_heapptr(ctx, scope.target);
  duk_put_prop_index(ctx, -2, static_cast<duk_uarridx_t>(2 * state.depth));
  duk_push_heapptr(ctx, scope.proto);
  duk_put_prop_index(ctx, -2, static_cast<duk_uarridx_t>(2 * state.depth + 1));
  duk_pop(ctx);
  state.scopes[state.depth++] = scope;
}

void Pop(duk_context* ctx, HeapState& state, Kind expected) {
  assert(state.depth > 1 && Top(state).kind == expected && "registration end does not match the open start");
  if (state.depth <= 1 || Top(state).kind != expected) return;
  --state.depth;
  duk_push_heapptr(ctx, state.scopeHolder);
  duk_set_length(ctx, -1, static_cast<duk_size_t>(2 * state.depth));
  duk_pop(ctx);
  state.scopes[state.depth] = RegScope{};
}

// [ ... value ] -> [ ... ]: defines target[name] = value.
void DefineMember(duk_context* ctx, void* target, const char* name, bool enumerable) {
  duk_push_heapptr(ctx, target);
  duk_push_string(ctx, name);
  duk_dup(ctx, -3);
  duk_def_prop(ctx, -3, kMemberFlags | (enumerable ? DUK_DEFPROP_SET_ENUMERABLE : DUK_DEFPROP_CLEAR_ENUMERABLE));
  duk_pop_2(ctx);
}

void DefineAccessor(duk_context* ctx, void* target, const char* name, cs_function getter, cs_function setter,
                    bool enumerable) {
  duk_push_heapptr(ctx, target);
  duk_push_string(ctx, name);
  duk_uint_t flags = DUK_DEFPROP_SET_CONFIGURABLE | DUK_DEFPROP_FORCE |
                     (enumerable ? DUK_DEFPROP_SET_ENUMERABLE : DUK_DEFPROP_CLEAR_ENUMERABLE);
  if (getter != nullptr) {
    duk_push_c_function(ctx, getter, 0);
    flags |= DUK_DEFPROP_HAVE_GETTER;
  }
  if (setter != nullptr) {
    duk_push_c_function(ctx, setter, 1);
    flags |= DUK_DEFPROP_HAVE_SETTER;
  }
  duk_def_prop(ctx, -2 - (getter != nullptr ? 1 : 0) - (setter != nullptr ? 1 : 0), flags);
  duk_pop(ctx);
}

// Pushes the value at a dotted path below the object at `from` and returns true; pushes nothing and
// returns false when a part is missing or leads through something that is not an object.
[[nodiscard]] bool PushPath(duk_context* ctx, duk_idx_t from, const char* path) {
  duk_dup(ctx, from);
  for (const char* part = path;;) {
    const char* dot = std::strchr(part, '.');
    const std::size_t len = dot != nullptr ? static_cast<std::size_t>(dot - part) : std::strlen(part);
    if (len == 0 || !duk_is_object(ctx, -1)) {
      duk_pop(ctx);
      return false;
    }
    if (!duk_get_prop_lstring(ctx, -1, part, len)) {
      duk_pop_2(ctx);
      return false;
    }
    duk_remove(ctx, -2);
    if (dot == nullptr) return true;
    part = dot + 1;
  }
}

[[nodiscard]] bool IsRegisteredClass(duk_context* ctx, duk_idx_t idx) {
  if (!duk_is_function(ctx, idx)) return false;
  duk_get_prop_string(ctx, idx, kClassMark);
  const bool marked = duk_get_boolean(ctx, -1);
  duk_pop(ctx);
  return marked;
}

// Pushes the class at path below the object `from` (an identity pointer) on success.
[[nodiscard]] int PushClass(duk_context* ctx, void* from, const char* path) {
  duk_push_heapptr(ctx, from);
  const bool found = PushPath(ctx, -1, path);
  duk_remove(ctx, found ? -2 : -1);
  if (!found) return ZYN_ERR_NOT_FOUND;
  if (!IsRegisteredClass(ctx, -1)) {
    duk_pop(ctx);
    return ZYN_ERR_NOT_CLASS;
  }
  return ZYN_OK;
}

// The constructor of every registered class. Duktape lets any C function be called with `new` or
// without; a class must only be constructed.
duk_ret_t Construct(duk_context* ctx) {
  if (!duk_is_constructor_call(ctx)) {
    duk_push_current_function(ctx);
    duk_get_prop_string(ctx, -1, "name");
    return duk_error(ctx, DUK_ERR_TYPE_ERROR, "class %s cannot be called without 'new'", duk_safe_to_string(ctx, -1));
  }
  const cs_function constructor = CurrentHostFunction(ctx);
  if (constructor == nullptr) {
    // Only the host makes objects of such a class; a script-made one would be bound to nothing.
    duk_push_current_function(ctx);
    duk_get_prop_string(ctx, -1, "name");
    return duk_error(ctx, DUK_ERR_TYPE_ERROR, "class %s has no constructor", duk_safe_to_string(ctx, -1));
  }
  return constructor(ctx);
}

duk_ret_t RunHostFinalizer(duk_context* ctx, void* udata) {
  // A safe call shares the finalizer's frame, so the host function sees the dying object at index 0.
  (void)(*static_cast<cs_function*>(udata))(ctx);
  return 0;
}

// The finalizer given to a class. Duktape drops whatever a finalizer raises; run the host's finalizer
// protected and say what went wrong instead of losing it.
duk_ret_t Finalize(duk_context* ctx) {
  cs_function finalizer = CurrentHostFunction(ctx);
  if (finalizer == nullptr) return 0;
  if (duk_safe_call(ctx, RunHostFinalizer, &finalizer, 0, 1) != DUK_EXEC_SUCCESS) {
    std::fprintf(stderr, "zyn: error in a class finalizer: %s\n", duk_safe_to_string(ctx, -1));
  }
  return 0;
}

}  // namespace
}  // namespace zyn

using zyn::HeapState;
using zyn::Kind;
using zyn::RegScope;

extern "C" {

void zyn_reg_start(zyn_context* ctx) {
  HeapState& state = zyn::State(ctx);
  assert(state.depth == 0 && "zyn_reg_start inside an open batch");
  state.depth = 0;
  if (state.scopeHolder == nullptr) {
    duk_push_heap_stash(ctx);
    duk_push_array(ctx);
    state.scopeHolder = duk_get_heapptr(ctx, -1);
    duk_put_prop_string(ctx, -2, zyn::kStashScopes);
    duk_pop(ctx);
  }
  duk_push_global_object(ctx);
  void* global = duk_get_heapptr(ctx, -1);
  duk_pop(ctx);
  zyn::Push(ctx, state, RegScope{Kind::Global, global, nullptr});
}

void zyn_reg_end(zyn_context* ctx) {
  HeapState& state = zyn::State(ctx);
  assert(state.depth == 1 && "zyn_reg_end with a module, class or enumeration still open");
  state.depth = 0;
  duk_push_heapptr(ctx, state.scopeHolder);
  duk_set_length(ctx, -1, 0);
  duk_pop(ctx);
}

void zyn_reg_mod_start(zyn_context* ctx, const char* name) {
  HeapState& state = zyn::State(ctx);
  const RegScope& open = zyn::Top(state);
  assert(name != nullptr && *name != '\0' && "zyn_reg_mod_start: empty name");
  assert(open.kind != Kind::Enum && "zyn_reg_mod_start inside an enumeration");
  duk_push_heapptr(ctx, open.target);
  duk_get_prop_string(ctx, -1, name);
  if (!duk_is_object(ctx, -1)) {
    duk_pop(ctx);
    duk_push_object(ctx);
    duk_dup_top(ctx);
    zyn::DefineMember(ctx, open.target, name, true);
  }
  void* module = duk_get_heapptr(ctx, -1);
  duk_pop_2(ctx);
  zyn::Push(ctx, state, RegScope{Kind::Module, module, nullptr});
}

void zyn_reg_mod_end(zyn_context* ctx) {
  HeapState& state = zyn::State(ctx);
  zyn::Pop(ctx, state, Kind::Module);
}

int zyn_reg_class_start(zyn_context* ctx, const char* name, const char* base, cs_function constructor,
                        cs_function finalizer, int nargs) {
  HeapState& state = zyn::State(ctx);
  if (state.depth == 0 || name == nullptr || *name == '\0') return ZYN_ERR_BAD_ARGS;
  const RegScope open = zyn::Top(state);
  if (open.kind == Kind::Class || open.kind == Kind::Enum) return ZYN_ERR_BAD_ARGS;

  const bool hasBase = base != nullptr && *base != '\0';
  if (hasBase) {
    int rc = zyn::PushClass(ctx, open.target, base);
    if (rc != ZYN_OK && open.kind != Kind::Global) {
      const int fromTop = zyn::PushClass(ctx, state.scopes[0].target, base);
      // "Not a class" says more than "not found" when either look-up met something.
      rc = fromTop == ZYN_OK ? ZYN_OK : (rc == ZYN_ERR_NOT_CLASS ? rc : fromTop);
    }
    if (rc != ZYN_OK) return rc;
  }
  // [ ... base? ]
  duk_push_c_function(ctx, zyn::Construct, zyn::ToNargs(nargs));
  void* klass = duk_get_heapptr(ctx, -1);
  duk_push_string(ctx, "name");  // for error messages and debugging: Timer.name == "Timer"
  duk_push_string(ctx, name);
  duk_def_prop(ctx, -3, DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_SET_CONFIGURABLE | DUK_DEFPROP_FORCE);
  duk_push_true(ctx);
  duk_put_prop_string(ctx, -2, zyn::kClassMark);
  // Always an own value, null included: the class's prototype link is its base class, and a look-up
  // that fell through to the base would construct the base instead.
  zyn::PushHostFunction(ctx, constructor);
  duk_put_prop_string(ctx, -2, zyn::kHostFunction);

  duk_push_object(ctx);  // [ ... base? class proto ]
  void* proto = duk_get_heapptr(ctx, -1);
  if (hasBase) {
    duk_get_prop_string(ctx, -3, "prototype");
    duk_set_prototype(ctx, -2);  // instances inherit the base's members
    duk_dup(ctx, -3);
    duk_set_prototype(ctx, -3);  // the class inherits the base's static members
  }
  // A C function gets no prototype object of its own, so neither link exists yet.
  duk_push_string(ctx, "constructor");
  duk_dup(ctx, -3);
  duk_def_prop(ctx, -3, DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_SET_WRITABLE | DUK_DEFPROP_SET_CONFIGURABLE);
  duk_dup_top(ctx);
  duk_push_string(ctx, "prototype");
  duk_swap_top(ctx, -2);
  duk_def_prop(ctx, -4, DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_CLEAR_WRITABLE | DUK_DEFPROP_FORCE);
  if (finalizer != nullptr) {
    duk_push_c_function(ctx, zyn::Finalize, 2);
    zyn::PushHostFunction(ctx, finalizer);
    duk_put_prop_string(ctx, -2, zyn::kHostFunction);
    duk_set_finalizer(ctx, -2);
  }
  duk_pop(ctx);  // [ ... base? class ]
  duk_dup_top(ctx);
  zyn::DefineMember(ctx, open.target, name, true);
  duk_pop(ctx);
  if (hasBase) duk_pop(ctx);
  zyn::Push(ctx, state, RegScope{Kind::Class, klass, proto});
  return ZYN_OK;
}

void zyn_reg_class_end(zyn_context* ctx) {
  HeapState& state = zyn::State(ctx);
  zyn::Pop(ctx, state, Kind::Class);
}

void zyn_reg_function(zyn_context* ctx, const char* name, cs_function fn, int nargs) {
  HeapState& state = zyn::State(ctx);
  const RegScope& open = zyn::Top(state);
  assert(fn != nullptr && name != nullptr && "zyn_reg_function: null name or function");
  assert(open.kind != Kind::Enum && "zyn_reg_function inside an enumeration");
  const bool method = open.kind == Kind::Class;
  duk_push_c_function(ctx, fn, zyn::ToNargs(nargs));
  zyn::DefineMember(ctx, method ? open.proto : open.target, name, !method);
}

void zyn_reg_static_function(zyn_context* ctx, const char* name, cs_function fn, int nargs) {
  HeapState& state = zyn::State(ctx);
  const RegScope& open = zyn::Top(state);
  assert(fn != nullptr && name != nullptr && "zyn_reg_static_function: null name or function");
  assert(open.kind != Kind::Enum && "zyn_reg_static_function inside an enumeration");
  duk_push_c_function(ctx, fn, zyn::ToNargs(nargs));
  zyn::DefineMember(ctx, open.target, name, open.kind != Kind::Class);
}

void zyn_reg_getter_setter(zyn_context* ctx, const char* name, cs_function getter, cs_function setter) {
  HeapState& state = zyn::State(ctx);
  const RegScope& open = zyn::Top(state);
  assert(name != nullptr && "zyn_reg_getter_setter: null name");
  assert(open.kind != Kind::Enum && "zyn_reg_getter_setter inside an enumeration");
  if (getter == nullptr && setter == nullptr) return;
  if (open.kind != Kind::Class) {
    zyn::DefineAccessor(ctx, open.target, name, getter, setter, true);
    return;
  }
  zyn::DefineAccessor(ctx, open.proto, name, getter, setter, false);
  // The class's own "prototype" link must stay; such a property is reachable through instances only.
  if (std::strcmp(name, "prototype") != 0) zyn::DefineAccessor(ctx, open.target, name, getter, setter, false);
}

void zyn_reg_enum_start(zyn_context* ctx, const char* name) {
  HeapState& state = zyn::State(ctx);
  const RegScope& open = zyn::Top(state);
  assert(name != nullptr && *name != '\0' && "zyn_reg_enum_start: empty name");
  assert(open.kind != Kind::Enum && "zyn_reg_enum_start inside an enumeration");
  duk_push_object(ctx);
  void* enumeration = duk_get_heapptr(ctx, -1);
  zyn::DefineMember(ctx, open.target, name, open.kind != Kind::Class);
  zyn::Push(ctx, state, RegScope{Kind::Enum, enumeration, nullptr});
}

void zyn_reg_enum_field(zyn_context* ctx, const char* name, int value) {
  HeapState& state = zyn::State(ctx);
  const RegScope& open = zyn::Top(state);
  assert(open.kind == Kind::Enum && name != nullptr && "zyn_reg_enum_field outside an enumeration");
  if (open.kind != Kind::Enum) return;
  duk_push_int(ctx, value);
  zyn::DefineMember(ctx, open.target, name, true);
}

void zyn_reg_enum_end(zyn_context* ctx) {
  HeapState& state = zyn::State(ctx);
  if (state.depth > 1 && zyn::Top(state).kind == Kind::Enum) {
    duk_push_heapptr(ctx, zyn::Top(state).target);
    duk_freeze(ctx, -1);
    duk_pop(ctx);
  }
  zyn::Pop(ctx, state, Kind::Enum);
}

int zyn_push_type(zyn_context* ctx, const char* path) {
  if (path == nullptr || *path == '\0') return ZYN_ERR_NOT_FOUND;
  duk_push_global_object(ctx);
  void* global = duk_get_heapptr(ctx, -1);
  duk_pop(ctx);
  return zyn::PushClass(ctx, global, path);
}

}  // extern "C"
