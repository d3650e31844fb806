// ScriptCompiler: turns a script module's source into VM bytecode, as the
// resource builder ships it. The module body is compiled as the body of a
// function without parameters, so that its top-level declarations stay its
// own (a program would make them globals, shared by every module); the loader
// calls that function with the globals require/exports/module set.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace game {

struct CompiledScript {
  bool ok = false;
  std::vector<uint8_t> bytes;  ///< the bytecode file (header and dump) when ok
  std::string error;           ///< the VM's message when not ok
};

class ScriptCompiler {
 public:
  /// Compiles a module body; `fileName` names the chunk in error messages and stack traces.
  [[nodiscard]] static CompiledScript CompileModule(std::string_view source, const std::string& fileName);
  /// Compiles a program whose value is its last expression statement (packed data for __parse_bjson).
  [[nodiscard]] static CompiledScript CompileProgram(std::string_view source, const std::string& fileName);
};

}  // namespace game
