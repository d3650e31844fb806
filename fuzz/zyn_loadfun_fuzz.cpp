// Feeds arbitrary bytes to zyn_loadfun: every input must either be refused or load, never read outside
// the buffer. A loaded function is dropped unrun (running unchecked instructions is unsafe by design).
#include <cstddef>
#include <cstdint>

#include "zyn/zyn.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A fresh VM per input: a loaded function and its prototype form a cycle that only a collection or
  // the destruction of the heap frees, which a shared VM would show as a leak.
  zyn_context* ctx = zyn_create();
  if (ctx == nullptr) return 0;
  zyn_pushlstrd(ctx, reinterpret_cast<const char*>(data), size);
  (void)zyn_loadfun(ctx);
  zyn_pop(ctx);
  zyn_destroy(ctx);
  return 0;
}
