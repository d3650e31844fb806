// ModuleCompiler: a script module's source turned into the VM's bytecode file,
// in the form the host's module loader runs (load the function, call it with no
// arguments). The body is compiled as a function without parameters so that its
// top-level declarations stay its own instead of becoming shared globals.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pack {

struct CompiledModule {
  bool ok = false;
  std::vector<uint8_t> bytes;  ///< the bytecode file (header and dump) when ok
  std::string error;           ///< the VM's message (with the line) when not ok
};

/// Compiles one module body in a VM of its own. `fileName` names the chunk in
/// the VM's messages and in stack traces of the running game; it is stored in
/// the bytecode, so give a name that does not depend on where the content lies.
[[nodiscard]] CompiledModule CompileModule(std::string_view source, const std::string& fileName);

}  // namespace pack
