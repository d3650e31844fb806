// morlune: the game client.
//   morlune --version | --help
//   morlune run [options]            boot the game (the bundled demo without options)
//   morlune exec FILE.js [options]   run one script with every class registered
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "apps/morlune/DisplayOptions.h"
#include "apps/morlune/RunCommand.h"
#include "host/script/HostTypes.h"
#include "host/script/ScriptRunner.h"

namespace {

constexpr const char* kUsage =
    "usage: morlune [--help] [--version] <command> [args]\n"
    "\n"
    "commands:\n"
    "  run            boot the game: logo scene, boot scene, start-up sequence, root script;\n"
    "                 without --cdn/--buildin the demo of the build tree\n"
    "     --cdn URL --buildin DIR --data DIR --platform desktop|android --input FILE\n"
    "     --frames N --seconds S --virtual-time MS --yes|--no (answer message boxes)\n"
    "     --window [WxH] --screenshot FRAME:FILE (see exec)\n"
    "  exec FILE      run FILE as the root script module with every class registered and\n"
    "                 the engine loop running; ends when a script calls\n"
    "                 VelmarEngine.Application.Quit(code) (exit status = code) or at a limit (124)\n"
    "     --scripts DIR       another folder to find modules in (after FILE's own folder)\n"
    "     --data DIR          the persistent data folder\n"
    "     --resources DIR     the application's own templates, loaded by name (Resources.Load)\n"
    "     --input FILE        timed input events, one JSON object a line\n"
    "     --frames N          stop after N frames\n"
    "     --seconds S         stop after S seconds of clock time\n"
    "     --virtual-time MS   run on the virtual clock, MS per frame (deterministic)\n"
    "     --fixed-step MS     the engine's fixed step (default 20)\n"
    "     --window [WxH]      open a window (SDL2, OpenGL ES) and draw every frame in it\n"
    "     --screenshot N:FILE write frame N (the first is 1) as a PNG; repeatable\n"
    "\n"
    "options:\n"
    "  --help       show this text\n"
    "  --version    print the version and exit\n";

int Usage(const char* error) {
  std::fprintf(stderr, "morlune: %s\n\n%s", error, kUsage);
  return 2;
}

bool ParseNumber(const char* text, double& out) {
  char* end = nullptr;
  out = std::strtod(text, &end);
  return end && end != text && *end == '\0';
}

int Exec(int argc, char** argv) {
  game::ScriptRunOptions o;
  morlune::DisplayOptions display;
  for (int i = 0; i < argc; ++i) {
    std::string_view a = argv[i];
    auto value = [&](const char* name) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "morlune exec: %s needs a value\n", name);
        return nullptr;
      }
      return argv[++i];
    };
    double n = 0;
    std::string displayError;
    if (const int d = morlune::ParseDisplayOption(argc, argv, i, display, displayError); d != 0) {
      if (d < 0) return Usage(displayError.c_str());
      continue;
    }
    if (a == "--scripts") {
      const char* v = value("--scripts");
      if (!v) return 2;
      o.scriptDirs.emplace_back(v);
    } else if (a == "--data") {
      const char* v = value("--data");
      if (!v) return 2;
      o.dataDir = v;
    } else if (a == "--resources") {
      const char* v = value("--resources");
      if (!v) return 2;
      o.resourcesDir = v;
    } else if (a == "--input") {
      const char* v = value("--input");
      if (!v) return 2;
      o.inputFile = v;
    } else if (a == "--frames" || a == "--seconds" || a == "--virtual-time" || a == "--fixed-step") {
      const char* v = value(argv[i]);
      if (!v) return 2;
      if (!ParseNumber(v, n) || n < 0) return Usage("a number >= 0 was expected");
      if (a == "--frames") o.maxFrames = static_cast<int64_t>(n);
      if (a == "--seconds") o.maxSeconds = n;
      if (a == "--virtual-time") o.virtualStepMs = n;
      if (a == "--fixed-step") o.fixedStepMs = n;
    } else if (!a.empty() && a.front() == '-') {
      return Usage(("unknown option " + std::string(a)).c_str());
    } else if (o.file.empty()) {
      o.file = std::string(a);
    } else {
      return Usage("exec takes one script file");
    }
  }
  if (o.file.empty()) return Usage("exec needs a script file");
  if (!morlune::StartDisplay(display)) return 1;
  const int status = game::RunScript(o);
  morlune::StopDisplay();
  return status;
}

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
  // Before any command loads a document that names components by class.
  game::RegisterHostTypes();
  if (arg == "exec") return Exec(argc - 2, argv + 2);
  if (arg == "run") return morlune::Run(argc - 2, argv + 2);
  return Usage(("unknown command '" + std::string(arg) + "'").c_str());
}
