// Compiling, dumping, loading and calling script code, and raising script errors.
#include <cassert>
#include <cstdint>
#include <cstring>

#include "zyn/DumpLayout.h"
#include "zyn/HeapState.h"

static_assert(DUK_VERSION == 20700L,
              "the bytecode format version belongs to Duktape 2.7's dump format: bump ZYN_BYTECODE_VERSION");

namespace zyn {
namespace {

constexpr const char* kRefusal = DUK_HIDDEN_SYMBOL("zynRefusal");

[[nodiscard]] duk_uint_t CompileFlags(int flags) noexcept {
  assert((flags & ~(ZYN_COMPILE_FUNCTION | ZYN_COMPILE_STRICT)) == 0 && "zyn_compilelstr: unknown flags");
  duk_uint_t out = 0;
  if ((flags & ZYN_COMPILE_FUNCTION) != 0) out |= DUK_COMPILE_FUNCTION;
  if ((flags & ZYN_COMPILE_STRICT) != 0) out |= DUK_COMPILE_STRICT;
  return out;
}

// [ ... func ] -> [ ... bytecode ]
duk_ret_t DumpWithHeader(duk_context* ctx, void* /*udata*/) {
  duk_dump_function(ctx);
  duk_size_t dumpSize = 0;
  const void* dump = duk_get_buffer(ctx, -1, &dumpSize);
  auto* out = static_cast<std::uint8_t*>(duk_push_fixed_buffer(ctx, ZYN_BYTECODE_HEADER_SIZE + dumpSize));
  out[0] = ZYN_BYTECODE_MAGIC;
  out[1] = ZYN_BYTECODE_VERSION;
  if (dumpSize > 0) std::memcpy(out + ZYN_BYTECODE_HEADER_SIZE, dump, dumpSize);
  duk_remove(ctx, -2);
  return 1;
}

// Why a buffer is not loadable, or null when it is.
[[nodiscard]] const char* Refusal(const std::uint8_t* data, duk_size_t size) noexcept {
  if (size < ZYN_BYTECODE_HEADER_SIZE || data[0] != ZYN_BYTECODE_MAGIC) return "not VM bytecode (no bytecode header)";
  if (data[1] != ZYN_BYTECODE_VERSION) return "VM bytecode of another format version";
  if (!IsWellFormedDump(data + ZYN_BYTECODE_HEADER_SIZE, size - ZYN_BYTECODE_HEADER_SIZE)) {
    return "damaged VM bytecode (truncated or malformed)";
  }
  return nullptr;
}

// [ ... bytecode ] -> [ ... func ]; the layout was checked beforehand.
duk_ret_t LoadChecked(duk_context* ctx, void* /*udata*/) {
  duk_size_t size = 0;
  const void* data = duk_get_buffer_data(ctx, -1, &size);
  // duk_load_function wants a plain buffer that starts with the dump itself.
  void* dump = duk_push_fixed_buffer(ctx, size - ZYN_BYTECODE_HEADER_SIZE);
  std::memcpy(dump, static_cast<const std::uint8_t*>(data) + ZYN_BYTECODE_HEADER_SIZE, size - ZYN_BYTECODE_HEADER_SIZE);
  duk_load_function(ctx);
  duk_remove(ctx, -2);
  return 1;
}

// Stands in for a refused file: calling it raises the refusal, so the caller's usual protected call
// reports it like any other script error.
duk_ret_t RaiseRefusal(duk_context* ctx) {
  duk_push_current_function(ctx);
  duk_get_prop_string(ctx, -1, kRefusal);
  return duk_throw(ctx);
}

// [ ... error ] -> [ ... thrower ]
void WrapInThrower(duk_context* ctx) {
  duk_push_c_function(ctx, RaiseRefusal, 0);
  duk_swap_top(ctx, -2);
  duk_put_prop_string(ctx, -2, kRefusal);
}

}  // namespace
}  // namespace zyn

extern "C" {

int zyn_compilelstr(zyn_context* ctx, int flags, const char* src, size_t len) {
  assert((src != nullptr || len == 0) && "zyn_compilelstr: null source with a length");
  return duk_pcompile_lstring_filename(ctx, zyn::CompileFlags(flags), src != nullptr ? src : "", len);
}

int zyn_dump(zyn_context* ctx) {
  if (!duk_is_function(ctx, -1) || duk_is_c_function(ctx, -1) || duk_is_lightfunc(ctx, -1) ||
      duk_is_bound_function(ctx, -1)) {
    duk_push_error_object(ctx, DUK_ERR_TYPE_ERROR, "zyn_dump: only compiled script functions can be dumped");
    duk_replace(ctx, -2);
    return 1;
  }
  return duk_safe_call(ctx, zyn::DumpWithHeader, nullptr, 1, 1);
}

int zyn_compile_to_bytecode(zyn_context* ctx, int flags, const char* src, size_t len) {
  if (zyn_compilelstr(ctx, flags, src, len) != 0) return 1;
  return zyn_dump(ctx);
}

int zyn_loadfun(zyn_context* ctx) {
  const char* refusal = nullptr;
  if (!duk_is_buffer_data(ctx, -1) && !duk_is_string(ctx, -1)) {
    refusal = "not VM bytecode (not a byte buffer)";
  } else {
    if (duk_is_string(ctx, -1)) zyn_tobuf(ctx, -1, nullptr);
    duk_size_t size = 0;
    const void* data = duk_get_buffer_data(ctx, -1, &size);
    refusal = zyn::Refusal(static_cast<const std::uint8_t*>(data), size);
  }
  if (refusal != nullptr) {
    duk_push_error_object(ctx, DUK_ERR_TYPE_ERROR, "%s", refusal);
    zyn::WrapInThrower(ctx);
    duk_replace(ctx, -2);
    return 1;
  }
  if (duk_safe_call(ctx, zyn::LoadChecked, nullptr, 1, 1) != DUK_EXEC_SUCCESS) {
    zyn::WrapInThrower(ctx);  // out of memory, or a dump too large for the VM's limits
    return 1;
  }
  return 0;
}

int zyn_pcall(zyn_context* ctx, int nargs) { return duk_pcall(ctx, nargs) == DUK_EXEC_SUCCESS ? 0 : 1; }

int zyn_throwerr(zyn_context* ctx, const char* msg) {
  duk_error_raw(ctx, DUK_ERR_ERROR, __FILE__, __LINE__, "%s", msg != nullptr ? msg : "");
  __builtin_unreachable();  // the VM unwinds to the nearest catch point
}

}  // extern "C"
