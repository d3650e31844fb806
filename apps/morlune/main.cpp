// morlune: the game client. `morlune --version`, `morlune --help`; later
// `morlune run` boots the game and `morlune exec FILE.js` runs one script.
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

constexpr const char* kUsage =
    "usage: morlune [--help] [--version] <command> [args]\n"
    "\n"
    "commands:\n"
    "  (none yet)   the boot sequence and the script runner arrive with the host\n"
    "\n"
    "options:\n"
    "  --help       show this text\n"
    "  --version    print the version and exit\n";

}  // namespace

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
  std::fprintf(stderr, "morlune: unknown command '%s'\n\n%s", argv[1], kUsage);
  return 2;
}
