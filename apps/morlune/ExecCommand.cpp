/*
 * Runs one script file inside the engine loop and turns the way it ended into an exit status. Exec
 * reads the options, applies the settings and opens the display; RunScript then builds the script
 * engine, hooks it to the loop through a component, and runs frame after frame until a quit, an
 * error or a limit. Modules are found by ReadModule in an ordered list of folders. The player, the
 * input and the error listener are shared by the whole process, which is why RunScript resets the
 * player at both ends and removes its listener.
 */
#include "apps/morlune/ExecCommand.h"

#include "apps/morlune/DisplayOptions.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/loop/Player.h"
#include "engine/loop/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtil.h"
#include "engine/scene/SceneObject.h"
#include "host/base/BugReport.h"
#include "host/base/Settings.h"
#include "host/boot/root.h"
#include "host/res/ResLoader.h"
#include "host/script/Engine.h"
#include "host/script/ZynScriptManager.h"
#include "host/ui/OutPutPanel.h"

#ifndef MORLUNE_CONTENT_DIR
// Used when the build sets no folder; being relative, it depends on the working directory.
#define MORLUNE_CONTENT_DIR "content"
#endif

namespace game {

namespace fs = std::filesystem;

// The environment variable wins over the folder built in, and an empty one counts as not set.
std::string ContentDir() {
  if (const char* env = std::getenv("MORLUNE_CONTENT_DIR"); env && *env) return env;
  return MORLUNE_CONTENT_DIR;
}

namespace {

constexpr std::string_view kWorkSpace = "tsbytes/";

/// The heartbeat of a script run: the same steps as the boot component's.
class ExecRoot final : public velmar::ScriptBehaviour {
  VELMAR_OBJECT(ExecRoot, velmar::ScriptBehaviour)
 public:
  // Borrowed from RunScript, which sets it right after AddComponent and before the first frame
  // runs.
  Engine* zyn = nullptr;
  void FixedUpdate() override { root::Heartbeat(zyn); }
};

// Returns the first readable match, or throws for a bad or unknown path. The folder order decides
// first: a .js in an earlier folder wins over a .bytes in a later one.
std::vector<uint8_t> ReadModule(const std::vector<fs::path>& dirs, const std::string& path) {
  std::string rel = path;
  if (rel.rfind(kWorkSpace, 0) == 0) rel.erase(0, kWorkSpace.size());
  // Module ids come from scripts: keep them inside the search folders.
  if (rel.empty() || rel.front() == '/' || rel.find("..") != std::string::npos || rel.find('\\') != std::string::npos)
    throw std::invalid_argument("bad script path: " + path);
  fs::path p(rel);
  for (const fs::path& dir : dirs) {
    for (const char* ext : {".bytes", ".js"}) {
      fs::path candidate = dir / p;
      // Replaces an extension the id already has, so "tsbytes/ui/panel.js" is tried as
      // ui/panel.bytes and then as ui/panel.js in each folder.
      candidate.replace_extension(ext);
      std::error_code ec;
      // The error code form returns false for a path that cannot be examined, so the search goes
      // on instead of throwing.
      if (fs::is_regular_file(candidate, ec)) {
        if (auto bytes = velmar::FileUtil::ReadAll(candidate.string())) return *bytes;
      }
    }
  }
  throw std::runtime_error("script not found: " + path);
}

}  // namespace

// Returns the script's own exit code, kScriptFailed, kRunTimedOut, or 1 when the run could not be
// set up.
int RunScript(const ScriptRunOptions& o) {
  fs::path file = fs::absolute(o.file);
  std::vector<fs::path> dirs;
  // The script's own folder comes first, then the --scripts folders in the order given, then the
  // shared content, so a local module hides a shared one of the same name.
  dirs.push_back(file.parent_path());
  for (const std::string& d : o.scriptDirs) dirs.emplace_back(fs::absolute(d));
  dirs.push_back(fs::path(ContentDir()) / "common");

  if (!o.dataDir.empty()) velmar::Application::SetPersistentDataPath(o.dataDir);
  if (!o.resourcesDir.empty()) velmar::Application::SetResourcesPath(fs::absolute(o.resourcesDir).string());
  // Only a run without a virtual step gets a real clock; the input and output mode on the next
  // line follows the same test.
  velmar::Player::Reset(o.virtualStepMs > 0 ? nullptr : std::make_unique<velmar::RealClock>());
  velmar::Player::SetDeterministicIo(o.virtualStepMs > 0);
  // The option is in milliseconds and the engine takes seconds: 20 becomes 0.02.
  if (o.fixedStepMs > 0) velmar::Time::SetFixedDeltaTime(static_cast<float>(o.fixedStepMs / 1000.0));
  if (!o.inputFile.empty()) {
    if (std::string err = velmar::Input::PlayScriptFile(o.inputFile); !err.empty()) {
      velmar::Log::Error("input file: " + err);
      return 1;
    }
  }

  // Stays 1 when the script engine cannot be created.
  int status = 1;
  {
    Engine zyn;
    // As the logo scene does, before anything logs.
    if (o.console && OutPutPanel::ins().PreLoadUIRes()) OutPutPanel::ins().Register();
    velmar::Ref<velmar::SceneObject> host = velmar::SceneObject::Create("root");
    host->DontDestroyOnLoad();
    ExecRoot* runner = host->AddComponent<ExecRoot>();
    runner->zyn = &zyn;

    auto read = [dirs](const std::string& path) { return ReadModule(dirs, path); };
    auto report = [](const std::string& m) { BugReport::Report(m); };
    // A test run ends at the first error no script caught, so it cannot pass by running out the clock.
    bool failed = false;
    BugReport::SetListener([&failed, keepGoing = o.keepGoing](std::string_view error) {
      std::fprintf(stderr, "morlune exec: uncaught script error: %.*s\n", static_cast<int>(error.size()), error.data());
      if (!keepGoing) failed = true;
    });
    if (zyn.Create(std::string(kWorkSpace), "bytes", read, report)) {
      ZynScriptManager::Register(zyn.ctx);
      velmar::Input::ScriptsStarted(velmar::Time::realtimeSinceStartupAsDouble());
      // The root module is loaded by its bare name: for "/demo/Main.js" the id is "Main", which
      // the search finds through the script's own folder, the first in dirs.
      fs::path id = file.filename();
      id.replace_extension();
      zyn.LoadFile(id.string());
      // A step of 50 ms gives 0.05 s a frame; without a virtual step the loop asks for 60 frames a
      // second.
      const double frame = o.virtualStepMs > 0 ? o.virtualStepMs / 1000.0 : 1.0 / 60.0;
      int64_t frames = 0;
      while (!velmar::Player::quitRequested() && !failed) {
        // Tested before the frame runs, so a limit of 3 gives exactly 3 frames; 0 means no limit.
        if (o.maxFrames > 0 && frames >= o.maxFrames) break;
        if (o.maxSeconds > 0 && velmar::Time::realtimeSinceStartupAsDouble() >= o.maxSeconds) break;
        velmar::Player::Run(frame, 1);
        ++frames;
      }
      // An uncaught error outranks a quit, so a script that fails and calls Quit(0) in the same
      // frame still ends with kScriptFailed. Leaving the loop with neither means a limit was
      // reached.
      status = failed ? kScriptFailed : velmar::Player::quitRequested() ? velmar::Player::exitCode() : kRunTimedOut;
    }
    // The status is settled by now, so errors reported during the teardown no longer change it.
    BugReport::SetListener(nullptr);
    // The timers and the script manager go while the script engine still exists; its own teardown
    // follows, and zyn itself is destroyed at the end of the block.
    root::timerContainer().Clear();
    ZynScriptManager::Destroy();
    zyn.OnTeardown();
    if (o.console) OutPutPanel::Dispose();
  }
  velmar::Player::Reset();
  ResLoader::ReleaseAll();
  return status;
}

}  // namespace game

namespace morlune {

namespace {

constexpr const char* kExecUsage =
    "usage: morlune exec FILE.js [options]\n"
    "\n"
    "Runs FILE as the root script module with every class registered and the engine loop running.\n"
    "The run ends when a script calls VelmarEngine.Application.Quit(code) (exit status = code), at\n"
    "a limit (exit status 124), or at the first script error nothing caught, at module level or in a\n"
    "callback (exit status 3, the error on stderr).\n"
    "\n"
    "options:\n"
    "  --scripts DIR       another folder to find modules in (after FILE's own folder)\n"
    "  --data DIR          the persistent data folder\n"
    "  --resources DIR     the application's own templates, loaded by name (Resources.Load)\n"
    "  --input FILE        timed input events, one JSON object a line\n"
    "  --frames N          stop after N frames\n"
    "  --seconds S         stop after S seconds of clock time\n"
    "  --virtual-time MS   run on the virtual clock, MS per frame (deterministic)\n"
    "  --fixed-step MS     the engine's fixed step (default 20)\n"
    "  --settings FILE     settings as a JSON object, as for run (file < --set)\n"
    "  --set KEY=VALUE     one setting (repeatable)\n"
    "  --window [WxH]      open a window (SDL2, OpenGL ES) and draw every frame in it\n"
    "  --screenshot N:FILE write frame N (the first is 1) as a PNG; repeatable (without a window on the\n"
    "                      virtual clock, 50 ms a frame unless --virtual-time says otherwise)\n"
    "  --screen WxH        the size of the screen drawn headless (default 1280x720)\n"
    "  --keep-going        report uncaught script errors and go on\n"
    "  --console           make the debug console first, as the logo scene does (its template\n"
    "                      \"outputPanel\" from --resources; the password and gesture settings)\n"
    "  --help              show this text\n"
    "  --version           print the version\n";

int ExecUsage(const std::string& error) {
  std::fprintf(stderr, "morlune exec: %s\n\n%s", error.c_str(), kExecUsage);
  return 2;
}

// The whole text has to be a number: "12ms" stops at the m and fails, and an empty text fails
// because nothing was read. out is overwritten even then.
bool ParseNumber(const char* text, double& out) {
  char* end = nullptr;
  out = std::strtod(text, &end);
  return end && end != text && *end == '\0';
}

}  // namespace

// Expects argv to begin with the first argument after the command word, hence the loop from 0.
// Wrong arguments or settings return 2, a display that cannot start returns 1.
int Exec(int argc, char** argv) {
  game::ScriptRunOptions o;
  std::string settingsFile;
  std::vector<std::pair<std::string, std::string>> settings;  // --set, in order given
  DisplayOptions display;
  for (int i = 0; i < argc; ++i) {
    std::string_view a = argv[i];
    // Steps i onto the value, so the loop goes on behind it. On null the message is already
    // printed and the caller only has to return.
    auto value = [&](const char* name) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "morlune exec: %s needs a value\n", name);
        return nullptr;
      }
      return argv[++i];
    };
    double n = 0;
    if (a == "--help" || a == "-h") {
      std::fputs(kExecUsage, stdout);
      return 0;
    }
    if (a == "--version") {
      std::printf("morlune %s\n", MORLUNE_VERSION);
      return 0;
    }
    std::string displayError;
    // Asked first, because these options move i past their own values; 0 means the argument
    // belongs to the branches below.
    if (const int d = ParseDisplayOption(argc, argv, i, display, displayError); d != 0) {
      if (d < 0) return ExecUsage(displayError);
      continue;
    }
    if (a == "--keep-going") {
      o.keepGoing = true;
    } else if (a == "--console") {
      o.console = true;
    } else if (a == "--scripts") {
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
      // The name is read from argv[i] before value moves i, and a still refers to the option, so
      // the comparisons below remain right.
      const char* v = value(argv[i]);
      if (!v) return 2;
      if (!ParseNumber(v, n) || n < 0) return ExecUsage("a number >= 0 was expected after " + std::string(a));
      if (a == "--frames") o.maxFrames = static_cast<int64_t>(n);
      if (a == "--seconds") o.maxSeconds = n;
      if (a == "--virtual-time") o.virtualStepMs = n;
      if (a == "--fixed-step") o.fixedStepMs = n;
    } else if (a == "--settings" || a == "--set") {
      const char* v = value(argv[i]);
      if (!v) return 2;
      if (a == "--settings") {
        settingsFile = v;
      } else {
        const std::string_view kv = v;
        // Splits at the first equals sign, so "A=b=c" sets A to "b=c". An empty value is allowed,
        // an empty key is not.
        const size_t eq = kv.find('=');
        if (eq == std::string_view::npos || eq == 0) return ExecUsage("--set needs KEY=VALUE");
        settings.emplace_back(std::string(kv.substr(0, eq)), std::string(kv.substr(eq + 1)));
      }
    } else if (!a.empty() && a.front() == '-') {
      return ExecUsage("unknown option " + std::string(a));
    } else if (o.file.empty()) {
      o.file = std::string(a);
    } else {
      return ExecUsage("exec takes one script file");
    }
  }
  if (o.file.empty()) return ExecUsage("exec needs a script file");
  // Settings are loaded before the display opens, so an error here returns without a device to
  // close.
  if (!settingsFile.empty()) {
    if (std::string err = game::Settings::LoadFile(settingsFile); !err.empty()) return ExecUsage(err);
  }
  for (const auto& [key, val] : settings) {
    if (std::string err = game::Settings::Set(key, val); !err.empty()) return ExecUsage(err);
  }
  // Has to wait until all options are read, since it depends on --window and --screenshot wherever
  // they stood. "--screenshot 120:out.png" alone gives 50 ms a frame, so frame 120 comes at about
  // six seconds.
  o.virtualStepMs = VirtualStepMs(display, o.virtualStepMs);
  if (!StartDisplay(display)) return 1;
  const int status = game::RunScript(o);
  StopDisplay();
  return status;
}

}  // namespace morlune
