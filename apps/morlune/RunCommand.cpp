#include "apps/morlune/RunCommand.h"

#include "apps/morlune/DisplayOptions.h"

#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/loop/Player.h"
#include "engine/loop/Time.h"
#include "engine/platform/Application.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Text.h"
#include "host/base/Config.h"
#include "host/base/MemValueRegister.h"
#include "host/base/Settings.h"
#include "host/boot/BootPhases.h"
#include "host/boot/FixedMessageBox.h"
#include "host/boot/Logo.h"
#include "host/boot/root.h"
#include "host/res/ResLoader.h"
#include "host/script/Engine.h"
#include "host/ui/OutPutPanel.h"
#include "platform/PlatformMessages.h"
#include "platform/crash/CrashReporter.h"

#ifndef MORLUNE_DEMO_DIR
#define MORLUNE_DEMO_DIR "demo"
#endif

namespace morlune {

namespace {

namespace fs = std::filesystem;

struct RunOptions {
  std::string cdn;
  std::string dataDir;
  std::string buildinDir;
  std::string inputFile;
  bool android = false;
  int answer = -1;  // -1: ask (or leave open), 0: no, 1: yes
  int64_t maxFrames = 0;
  double maxSeconds = 0;
  double virtualStepMs = 0;
  std::string resourcesDir;                                   // --resources: the application's own
  std::string settingsFile;                                   // --settings
  std::vector<std::pair<std::string, std::string>> settings;  // --set, in order given
  std::string logLevel;                                       // --log-level
  std::string userId;                                         // --user-id
  std::vector<std::pair<double, std::string>> sdkMessages;    // --sdk-message: seconds of the run, JSON
  bool bootPhases = false;                                    // --boot-phases
  DisplayOptions display;                                     // --window, --screenshot
};

constexpr const char* kRunUsage =
    "usage: morlune run [options]\n"
    "\n"
    "Boots the game: logo scene, boot scene \"root\", start-up sequence, root script. Without --cdn and\n"
    "--buildin it runs the demo game packed into the build tree. The run ends when the game quits, at a\n"
    "limit, or when the window is closed; a script error is reported once in the log and the game goes\n"
    "on, as a player's would (use `morlune exec` to stop at the first one).\n"
    "\n"
    "options:\n"
    "  --cdn URL             the resource CDN (http://, https:// or file://, ending \"/\")\n"
    "  --buildin DIR         the installer's built-in folder (buildin.bytes and its bundles)\n"
    "  --resources DIR       the application's own resources: the \"logo\" and \"root\" scene templates\n"
    "                        (logo.json, root.json); without it the host's built-in scenes are used\n"
    "  --data DIR            the persistent data folder (the cache; default ~/.local/share/morlune/demo)\n"
    "  --settings FILE       settings as a JSON object\n"
    "  --set KEY=VALUE       one setting (repeatable); register.KEY=VALUE seeds the value register\n"
    "  --platform NAME       desktop (default) or android (the Android paths and the Java bridge)\n"
    "  --frames N            stop after N frames\n"
    "  --seconds S           stop after S seconds\n"
    "  --virtual-time MS     run on the virtual clock, MS per frame\n"
    "  --input FILE          timed input events, one JSON object a line, t in seconds since the\n"
    "                        program started (the boot takes about 3.7 s before the root script runs):\n"
    "                          {\"t\": 4.5, \"touch\": 0, \"phase\": \"began\", \"x\": 640, \"y\": 360}\n"
    "                          {\"t\": 4.6, \"mouse\": 0, \"phase\": \"down\", \"x\": 640, \"y\": 360}\n"
    "                          {\"t\": 5.0, \"key\": \"escape\"}\n"
    "                          {\"t\": 5.5, \"text\": \"hello\"}   (typed into the focused input field)\n"
    "                        (screen pixels, origin bottom-left; blank and \"#\" lines skipped); a first\n"
    "                        line {\"from\": \"scripts\"} counts t from the root script's start instead\n"
    "  --sdk-message S:JSON  deliver a platform SDK message S seconds into the run (repeatable)\n"
    "  --yes | --no          answer every message box\n"
    "  --log-level LEVEL     error, warning, log (default) or none\n"
    "  --boot-phases         write the start-up's own work per phase (busy, CPU and wall time) to standard\n"
    "                        error once the scripts run\n"
    "  --user-id ID          the player's id that crash reports carry (under DATA/crash/) until the game\n"
    "                        sets its own\n"
    "  --window [WxH]        open a window (SDL2, OpenGL ES) and draw every frame in it\n"
    "  --screen WxH          the size of the screen drawn headless (default 1280x720)\n"
    "  --screenshot N:FILE   write frame N (the first is 1) as a PNG (repeatable); without a window the run\n"
    "                        is then on the virtual clock, 50 ms a frame unless --virtual-time says\n"
    "                        otherwise, so that frame N is the same picture on any machine\n"
    "  --help                show this text\n"
    "  --version             print the version\n"
    "\n"
    "settings (file < --set < flags): cdn, caFile, version, consolePassword, consoleGesture,\n"
    "voiceServer, voiceTestAppId, voiceTestAccountType, voiceTestAuthKey, voiceTestTokenKey, voiceTokenKey,\n"
    "voiceMicWav, voiceSpeakerWav\n";

int Usage(const std::string& error) {
  std::fprintf(stderr, "morlune run: %s\n%s", error.c_str(), kRunUsage);
  return 2;
}

bool ParseNumber(const char* text, double& out) {
  char* end = nullptr;
  out = std::strtod(text, &end);
  return end && end != text && *end == '\0' && out >= 0;
}

std::string DefaultDataDir() {
  const char* home = std::getenv("HOME");
  return (fs::path(home && *home ? home : ".") / ".local/share/morlune/demo").string();
}

// The two scenes as the engine knows them when no scene document ships with the game.
void RegisterFallbackScenes() {
  if (!velmar::SceneManager::HasScene("logo")) {
    velmar::SceneManager::RegisterBuilder(
        "logo", [](velmar::Scene&) { velmar::SceneObject::Create("logo")->AddComponent<game::Logo>(); });
  }
  if (!velmar::SceneManager::HasScene(game::root::kSceneName)) {
    velmar::SceneManager::RegisterBuilder(std::string(game::root::kSceneName), [](velmar::Scene&) {
      velmar::SceneObject::Create("root")->AddComponent<game::root>();
    });
  }
}

// Answers message boxes from the command line, or from the terminal when it is one.
void InstallMessageBoxAnswers(int answer) {
  game::FixedMessageBox::onShown = [answer](const std::string& text, game::FixedMessageBox::Answer reply) {
    std::fprintf(stderr, "\n[?] %s\n", text.c_str());
    if (answer >= 0) {
      std::fprintf(stderr, "[?] -> %s\n", answer ? "yes" : "no");
      // Answered on the next frame, as a click would be.
      velmar::Player::Post([reply, answer] { reply(answer == 1); });
      return;
    }
    if (!isatty(STDIN_FILENO)) return;  // left open
    std::fprintf(stderr, "[?] (y/n) ");
    std::string line;
    const bool yes = std::getline(std::cin, line) && !line.empty() && (line[0] == 'y' || line[0] == 'Y');
    velmar::Player::Post([reply, yes] { reply(yes); });
  };
}

}  // namespace

int Run(int argc, char** argv) {
  RunOptions o;
  for (int i = 0; i < argc; ++i) {
    const std::string_view a = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    double n = 0;
    if (a == "--help" || a == "-h") {
      std::fputs(kRunUsage, stdout);
      return 0;
    }
    if (a == "--version") {
      std::printf("morlune %s\n", MORLUNE_VERSION);
      return 0;
    }
    if (a == "--boot-phases") {
      o.bootPhases = true;
      continue;
    }
    std::string displayError;
    if (const int d = ParseDisplayOption(argc, argv, i, o.display, displayError); d != 0) {
      if (d < 0) return Usage(displayError);
      continue;
    }
    if (a == "--cdn" || a == "--data" || a == "--buildin" || a == "--input" || a == "--platform") {
      const char* v = value();
      if (!v) return Usage(std::string(a) + " needs a value");
      if (a == "--cdn") o.cdn = v;
      if (a == "--data") o.dataDir = v;
      if (a == "--buildin") o.buildinDir = v;
      if (a == "--input") o.inputFile = v;
      if (a == "--platform") {
        if (std::string_view(v) != "android" && std::string_view(v) != "desktop")
          return Usage("--platform is desktop or android");
        o.android = std::string_view(v) == "android";
      }
    } else if (a == "--frames" || a == "--seconds" || a == "--virtual-time") {
      const char* v = value();
      if (!v || !ParseNumber(v, n)) return Usage(std::string(a) + " needs a number >= 0");
      if (a == "--frames") o.maxFrames = static_cast<int64_t>(n);
      if (a == "--seconds") o.maxSeconds = n;
      if (a == "--virtual-time") o.virtualStepMs = n;
    } else if (a == "--set") {
      const char* v = value();
      const std::string_view kv = v ? v : "";
      const size_t eq = kv.find('=');
      if (eq == std::string_view::npos || eq == 0) return Usage("--set needs KEY=VALUE");
      o.settings.emplace_back(std::string(kv.substr(0, eq)), std::string(kv.substr(eq + 1)));
    } else if (a == "--settings" || a == "--log-level" || a == "--resources" || a == "--user-id") {
      const char* v = value();
      if (!v) return Usage(std::string(a) + " needs a value");
      if (a == "--resources") o.resourcesDir = v;
      if (a == "--settings") o.settingsFile = v;
      if (a == "--log-level") o.logLevel = v;
      if (a == "--user-id") o.userId = v;
    } else if (a == "--sdk-message") {
      const char* v = value();
      const std::string_view tj = v ? v : "";
      const size_t colon = tj.find(':');
      if (colon == std::string_view::npos || !ParseNumber(std::string(tj.substr(0, colon)).c_str(), n))
        return Usage("--sdk-message needs SECONDS:JSON");
      o.sdkMessages.emplace_back(n, std::string(tj.substr(colon + 1)));
    } else if (a == "--yes" || a == "--no") {
      o.answer = a == "--yes" ? 1 : 0;
    } else {
      return Usage("unknown option " + std::string(a));
    }
  }
  // Settings: the file, then --set, then the flags.
  if (o.bootPhases) {
    game::BootPhases::Enable();
    game::BootPhases::Mark("run set-up");
  }
  if (!o.settingsFile.empty()) {
    if (std::string err = game::Settings::LoadFile(o.settingsFile); !err.empty()) return Usage(err);
  }
  for (const auto& [key, val] : o.settings) {
    if (std::string err = game::Settings::Set(key, val); !err.empty()) return Usage(err);
  }
  if (!o.logLevel.empty()) {
    if (o.logLevel == "none") {
      velmar::Log::SetEchoToStderr(false);
    } else if (o.logLevel == "error" || o.logLevel == "warning" || o.logLevel == "log") {
      velmar::Log::SetEchoLevel(o.logLevel == "error"     ? velmar::LogType::Error
                                : o.logLevel == "warning" ? velmar::LogType::Warning
                                                          : velmar::LogType::Log);
    } else {
      return Usage("--log-level is error, warning, log or none");
    }
  }
  // Without a CDN the bundled demo runs from the build tree.
  if (o.cdn.empty() && game::Settings::Get("cdn").empty() && o.buildinDir.empty()) {
    const fs::path demo = fs::absolute(MORLUNE_DEMO_DIR);
    o.cdn = "file://" + (demo / "cdn").string() + "/";
    o.buildinDir = (demo / "buildin").string();
    if (o.resourcesDir.empty()) o.resourcesDir = (demo / "resources").string();
  }
  if (!o.resourcesDir.empty()) {
    velmar::Application::SetResourcesPath(fs::absolute(o.resourcesDir).string());
  } else {
    // Another game's CDN with the demo's own scenes would be a silent mix of two games.
    velmar::Log::Message("morlune run: no --resources folder, so the host's built-in logo and root scenes are used");
  }
  if (!o.cdn.empty()) game::Config::SetRemoteResUrl(o.cdn);
  velmar::Application::SetPersistentDataPath(o.dataDir.empty() ? DefaultDataDir() : o.dataDir);
  if (!o.buildinDir.empty()) velmar::Application::SetStreamingAssetsPath(o.buildinDir);
  if (o.android) velmar::Application::SetPlatform(velmar::RuntimePlatform::Android);

  // The player's id for crash reports, as a launcher that knows the account gives it; the game's own
  // setter replaces it once the scripts run.
  if (!o.userId.empty()) platform::CrashReporter::SetUserId(o.userId);
  o.virtualStepMs = VirtualStepMs(o.display, o.virtualStepMs);
  velmar::Player::Reset(o.virtualStepMs > 0 ? nullptr : std::make_unique<velmar::RealClock>());
  // On the virtual clock a run is reproducible, network and disk included.
  velmar::Player::SetDeterministicIo(o.virtualStepMs > 0);
  if (!StartDisplay(o.display)) return 1;
  if (!o.inputFile.empty()) {
    if (std::string err = velmar::Input::PlayScriptFile(o.inputFile); !err.empty()) {
      velmar::Log::Error("input file: " + err);
      return 1;
    }
  }
  RegisterFallbackScenes();
  game::root::onBootStopped = [] { velmar::Application::Quit(1); };
  InstallMessageBoxAnswers(o.answer);

  // The loading view's progress line as a terminal status line.
  std::string shown;
  velmar::Player::AddHook(velmar::Player::Phase::EndOfFrame, [&shown] {
    if (velmar::VelmarObject::IsNull(game::root::loadingText.Get())) return;
    const std::string& line = game::root::loadingText->text();
    if (line == shown) return;
    shown = line;
    std::fprintf(stderr, "[loading] %s\n", line.c_str());
  });

  // The platform's SDK messages, each posted once its time of the run has come
  // (delivered in the next frame), in time order and, at equal times, as given.
  std::stable_sort(o.sdkMessages.begin(), o.sdkMessages.end(),
                   [](const auto& x, const auto& y) { return x.first < y.first; });
  size_t nextSdkMessage = 0;
  velmar::Player::AddHook(velmar::Player::Phase::EndOfFrame, [&o, &nextSdkMessage] {
    const double now = velmar::Time::realtimeSinceStartupAsDouble();
    for (; nextSdkMessage < o.sdkMessages.size() && o.sdkMessages[nextSdkMessage].first <= now; ++nextSdkMessage) {
      velmar::Log::Message("platform: SDK message " + o.sdkMessages[nextSdkMessage].second);
      platform::PlatformMessages::PostSdkMessage(o.sdkMessages[nextSdkMessage].second);
    }
  });

  velmar::SceneManager::LoadScene("logo");
  const double frame = o.virtualStepMs > 0 ? o.virtualStepMs / 1000.0 : 1.0 / 60.0;
  int64_t frames = 0;
  while (!velmar::Player::quitRequested()) {
    if (o.maxFrames > 0 && frames >= o.maxFrames) break;
    if (o.maxSeconds > 0 && velmar::Time::realtimeSinceStartupAsDouble() >= o.maxSeconds) break;
    velmar::Player::Run(frame, 1);
    ++frames;
  }
  // A boot that never reached the scripts is a failed run, however it ended (a
  // cancelled retry box quits with status 0 from the host's point of view).
  int status = velmar::Player::quitRequested() ? velmar::Player::exitCode() : 0;
  if (!game::root::scriptsStarted && status == 0) status = 1;
  game::FixedMessageBox::onShown = nullptr;
  game::root::ResetStatics();
  // The console outlives scene loads, not the run: a next run in this process makes its own.
  game::OutPutPanel::Dispose();
  velmar::Player::Reset();
  game::ResLoader::ReleaseAll();
  StopDisplay();
  return status;
}

}  // namespace morlune
