// morlune: the game client.
//   morlune --version | --help
//   morlune run [options]            boot the game (the bundled demo without options)
//   morlune exec FILE.js [options]   run one script with every class registered
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "apps/morlune/ExecCommand.h"
#include "apps/morlune/RunCommand.h"
#include "host/HostTypes.h"

namespace {

constexpr const char* kUsage =
    "usage: morlune [--help] [--version] <command> [args]\n"
    "\n"
    "commands:\n"
    "  run            boot the game: logo scene, boot scene, start-up sequence, root script;\n"
    "                 without --cdn/--buildin the demo of the build tree\n"
    "     --cdn URL --buildin DIR --data DIR --platform desktop|android --input FILE\n"
    "     --frames N --seconds S --virtual-time MS --yes|--no (answer message boxes)\n"
    "     --window [WxH] --screenshot FRAME:FILE (morlune run --help)\n"
    "  exec FILE      run one script with every class registered and the engine loop running\n"
    "                 (morlune exec --help lists its options)\n"
    "\n"
    "options:\n"
    "  --help       show this text\n"
    "  --version    print the version and exit\n";

int Usage(const char* error) {
  std::fprintf(stderr, "morlune: %s\n\n%s", error, kUsage);
  return 2;
}

}  // namespace

// Read by LeakSanitizer in the sanitized builds: what the GL driver keeps to the end of the process is the
// driver's, not ours (GraphicsDevice keeps its modules loaded, so their frames are named).
extern "C" const char* __lsan_default_suppressions() {
  return "leak:/dri/\nleak:libgallium\nleak:libLLVM\n";
}
// Read by ThreadSanitizer: the software rasteriser draws on threads of its own, uninstrumented, whose locks
// the sanitizer cannot see; its reports there are the driver's, not ours.
extern "C" const char* __tsan_default_suppressions() {
  return "called_from_lib:swrast_dri.so\nrace:/dri/\nrace:libgallium\nrace:libLLVM\n";
}

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  std::string_view arg = argv[1];
  if (arg == "--version" || arg == "-V") {
    std::printf("morlune %s\n", MORLUNE_VERSION);
    return 0;
  }
  if (arg == "--help" || arg == "-h") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // Before any command loads a document that names components by class.
  game::RegisterHostTypes();
  if (arg == "exec") return morlune::Exec(argc - 2, argv + 2);
  if (arg == "run") return morlune::Run(argc - 2, argv + 2);
  return Usage(("unknown command '" + std::string(arg) + "'").c_str());
}
