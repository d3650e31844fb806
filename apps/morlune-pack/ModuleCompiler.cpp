#include "apps/morlune-pack/ModuleCompiler.h"

#include <memory>

#include "zyn/zyn.h"

namespace pack {

namespace {

struct ContextDeleter {
  void operator()(zyn_context* c) const noexcept { zyn_destroy(c); }
};

}  // namespace

CompiledModule CompileModule(std::string_view source, const std::string& fileName) {
  CompiledModule out;
  std::unique_ptr<zyn_context, ContextDeleter> ctx(zyn_create());
  if (!ctx) {
    out.error = "create zyn heap failed!";
    return out;
  }
  // The body starts on the wrapper's first line, so the VM's line numbers are the file's own.
  std::string wrapped = "function () {";
  wrapped.append(source);
  wrapped += "\n}";
  zyn_pushstr(ctx.get(), fileName.c_str());
  if (zyn_compile_to_bytecode(ctx.get(), ZYN_COMPILE_FUNCTION, wrapped.data(), wrapped.size()) != 0) {
    out.error = zyn_tostr(ctx.get(), -1);
    return out;
  }
  size_t n = 0;
  const auto* p = static_cast<const uint8_t*>(zyn_tobuf(ctx.get(), -1, &n));
  out.bytes.assign(p, p + n);
  out.ok = true;
  return out;
}

}  // namespace pack
