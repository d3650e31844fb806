#include "host/script/ScriptCompiler.h"

#include <memory>

#include "zyn/zyn.h"

namespace game {

namespace {

struct ContextDeleter {
  void operator()(zyn_context* c) const noexcept { zyn_destroy(c); }
};

CompiledScript Compile(std::string_view source, const std::string& fileName, int flags) {
  CompiledScript out;
  std::unique_ptr<zyn_context, ContextDeleter> ctx(zyn_create());
  if (!ctx) {
    out.error = "create zyn heap failed!";
    return out;
  }
  zyn_pushstr(ctx.get(), fileName.c_str());
  if (zyn_compile_to_bytecode(ctx.get(), flags, source.data(), source.size()) != 0) {
    out.error = zyn_tostr(ctx.get(), -1);
    return out;
  }
  size_t n = 0;
  auto* p = static_cast<const uint8_t*>(zyn_tobuf(ctx.get(), -1, &n));
  out.bytes.assign(p, p + n);
  out.ok = true;
  return out;
}

}  // namespace

CompiledScript ScriptCompiler::CompileModule(std::string_view source, const std::string& fileName) {
  // The body starts on the first line, so line numbers in errors are the file's own.
  std::string wrapped = "function () {";
  wrapped.append(source);
  wrapped += "\n}";
  return Compile(wrapped, fileName, ZYN_COMPILE_FUNCTION);
}

CompiledScript ScriptCompiler::CompileProgram(std::string_view source, const std::string& fileName) {
  return Compile(source, fileName, ZYN_COMPILE_PROGRAM);
}

}  // namespace game
