// morlune-pack: the resource builder.
//   morlune-pack compile IN.js OUT.bytes   compile a script module to VM bytecode
// Each subcommand is one entry of kCommands.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "host/script/ScriptCompiler.h"

namespace {

struct Command {
  const char* name;
  const char* usage;
  int (*run)(int argc, char** argv);
};

int Compile(int argc, char** argv);

constexpr Command kCommands[] = {
    {"compile", "compile IN.js OUT.bytes   compile a script module to VM bytecode", &Compile},
};

void PrintUsage(std::FILE* to) {
  std::fputs("usage: morlune-pack <command> [args]\n\ncommands:\n", to);
  for (const Command& c : kCommands) std::fprintf(to, "  %s\n", c.usage);
}

int Compile(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: morlune-pack compile IN.js OUT.bytes\n", stderr);
    return 2;
  }
  const std::string in = argv[0], out = argv[1];
  std::ifstream file(in, std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "morlune-pack: cannot read %s\n", in.c_str());
    return 1;
  }
  std::string source((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  game::CompiledScript compiled = game::ScriptCompiler::CompileModule(source, in);
  if (!compiled.ok) {
    std::fprintf(stderr, "%s\n", compiled.error.c_str());
    return 1;
  }
  // Written beside the target and renamed over it, so a failed run never leaves half a file.
  const std::string tmp = out + ".tmp";
  {
    std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
    o.write(reinterpret_cast<const char*>(compiled.bytes.data()), static_cast<std::streamsize>(compiled.bytes.size()));
    o.close();
    if (!o) {
      std::remove(tmp.c_str());
      std::fprintf(stderr, "morlune-pack: cannot write %s\n", out.c_str());
      return 1;
    }
  }
  if (std::rename(tmp.c_str(), out.c_str()) != 0) {
    std::remove(tmp.c_str());
    std::fprintf(stderr, "morlune-pack: cannot write %s\n", out.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    PrintUsage(argc < 2 ? stderr : stdout);
    return argc < 2 ? 2 : 0;
  }
  for (const Command& c : kCommands) {
    if (std::string_view(argv[1]) == c.name) return c.run(argc - 2, argv + 2);
  }
  std::fprintf(stderr, "morlune-pack: unknown command '%s'\n\n", argv[1]);
  PrintUsage(stderr);
  return 2;
}
