// The layering of the code base, as the build checks it: every `#include "…"` of engine/, platform/,
// host/, zyn/ and apps/ is read against the table of allowed folder edges below. Dependencies point
// downward only: apps → host → platform → engine; inside the engine the frame driver, rendering and UI sit
// above scenes, assets and the core; inside the host, wrap (the wrappers and the registration list) on top,
// then the boot sequence, then the subsystems, then the script core, then base (the shared services).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

/// A source file's unit: its folder two levels deep ("host/res", "engine/ui"), or its own stem for a file
/// directly in a layer's folder ("host/HostTypes", "engine/EngineTypes"), or "zyn".
std::string UnitOf(const std::string& path) {
  if (path.rfind("zyn/", 0) == 0) return "zyn";
  const size_t first = path.find('/');
  if (first == std::string::npos) return path;
  const size_t second = path.find('/', first + 1);
  if (second != std::string::npos) return path.substr(0, second);
  std::string unit = path;
  if (const size_t dot = unit.rfind('.'); dot != std::string::npos && dot > first) unit.erase(dot);
  return unit;
}

/// What each unit may include besides itself. An entry ending in "/" allows every unit below that folder;
/// "!unit" forbids one unit an earlier entry allowed.
const std::map<std::string, std::vector<std::string>>& AllowedEdges() {
  static const std::map<std::string, std::vector<std::string>> table = {
      // The engine layer, bottom up.
      {"engine/core", {}},
      {"engine/net", {"engine/core"}},
      {"engine/input", {"engine/core"}},
      {"engine/assets", {"engine/core", "engine/loop"}},
      {"engine/text", {"engine/core", "engine/assets"}},
      {"engine/platform", {"engine/core", "engine/loop", "engine/scene"}},
      {"engine/scene", {"engine/core", "engine/assets", "engine/loop", "engine/platform"}},
      // The frame driver, rendering, UI, physics, audio and animation may use any engine folder but the top.
      {"engine/loop", {"engine/", "!engine/EngineTypes"}},
      {"engine/render", {"engine/", "!engine/EngineTypes"}},
      {"engine/ui", {"engine/", "!engine/EngineTypes"}},
      {"engine/physics", {"engine/", "!engine/EngineTypes"}},
      {"engine/audio", {"engine/", "!engine/EngineTypes"}},
      {"engine/anim", {"engine/", "!engine/EngineTypes"}},
      {"engine/particles", {"engine/", "!engine/EngineTypes"}},
      {"engine/nav", {"engine/", "!engine/EngineTypes"}},
      {"engine/EngineTypes", {"engine/"}},
      // The platform stand-ins stand on the engine.
      {"platform/java", {"engine/", "platform/"}},
      {"platform/ios", {"engine/", "platform/"}},
      {"platform/crash", {"engine/", "platform/"}},
      {"platform/voice", {"engine/", "platform/"}},
      {"platform/PlatformMessages", {"engine/", "platform/"}},
      {"platform/SendMessageTarget", {"engine/", "platform/"}},
      // The script VM is a library of its own.
      {"zyn", {}},
      // The host.
      {"host/base", {"engine/"}},
      {"host/script", {"engine/", "zyn", "host/base"}},
      {"host/res", {"engine/", "host/base", "host/script"}},
      {"host/map", {"engine/", "host/base", "host/script", "host/res"}},
      {"host/ui", {"engine/", "host/base", "host/script", "host/res"}},
      {"host/fx", {"engine/", "platform/", "host/base", "host/script", "host/res", "host/map", "host/ui"}},
      {"host/voice", {"engine/", "platform/", "host/base", "host/script"}},
      {"host/boot", {"engine/", "platform/", "host/", "!host/wrap", "!host/HostTypes"}},
      {"host/HostTypes", {"engine/", "platform/", "host/", "!host/wrap"}},
      {"host/wrap", {"engine/", "platform/", "zyn", "host/"}},
      // The programs.
      {"apps/morlune", {"engine/", "platform/", "zyn", "host/"}},
      // The pack tool reads the registration (host/wrap) only to write the script API reference.
      {"apps/morlune-pack", {"engine/", "zyn", "host/", "!host/boot"}},
      {"apps/morlune-voice-server", {"engine/", "platform/", "host/base"}},
  };
  return table;
}

bool Allowed(const std::string& from, const std::string& to) {
  if (from == to) return true;
  bool allowed = false;
  for (const std::string& rule : AllowedEdges().at(from)) {
    if (rule.front() == '!') {
      if (to == rule.substr(1)) allowed = false;
    } else if (rule.back() == '/' ? to.rfind(rule, 0) == 0 : to == rule) {
      allowed = true;
    }
  }
  return allowed;
}

/// Every forbidden edge under `root`, one line each: "file:line: includes \"x\" (unit → unit)".
std::vector<std::string> Violations(const fs::path& root) {
  static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
  static const std::vector<std::string> layers = {"engine", "platform", "host", "zyn", "apps"};
  std::vector<std::string> out;
  for (const std::string& layer : layers) {
    if (!fs::exists(root / layer)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / layer)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".inc")) continue;
      const std::string rel = fs::relative(entry.path(), root).generic_string();
      const std::string from = UnitOf(rel);
      if (!AllowedEdges().count(from)) {
        out.push_back(rel + ": the folder " + from + " has no row in the layering table");
        continue;
      }
      std::ifstream in(entry.path());
      std::string line;
      for (int n = 1; std::getline(in, line); ++n) {
        std::smatch m;
        if (!std::regex_search(line, m, include)) continue;
        const std::string target = m[1];
        const std::string top = target.substr(0, target.find('/'));
        // Third-party headers (Duktape's in zyn/) are not ours to layer.
        if (top == target || std::find(layers.begin(), layers.end(), top) == layers.end()) {
          if (top == "tests" || top == "bench" || top == "fuzz")
            out.push_back(rel + ":" + std::to_string(n) + ": includes \"" + target + "\" (" + from + " → " + top + ")");
          continue;
        }
        const std::string to = UnitOf(target);
        if (!Allowed(from, to))
          out.push_back(rel + ":" + std::to_string(n) + ": includes \"" + target + "\" (" + from + " → " + to + ")");
      }
    }
  }
  return out;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

TEST(IncludeEdges, EveryIncludeOfTheTreeFollowsTheLayering) {
  const std::vector<std::string> found = Violations(MORLUNE_SOURCE_DIR);
  EXPECT_TRUE(found.empty()) << "forbidden include edges:\n" << Join(found);
}

TEST(IncludeEdges, AForbiddenIncludeIsReportedWithItsFileAndEdge) {
  testkit::TempDir dir;
  dir.Write("host/res/Loader.cpp", "#include \"host/res/Loader.h\"\n#include \"host/boot/root.h\"\n");
  dir.Write("engine/scene/Scene.cpp", "#include <vector>\n#include \"engine/ui/Canvas.h\"\n");
  dir.Write("host/map/Map.cpp", "#include \"host/base/Log.h\"\n#include \"host/wrap/Wraps.h\"\n");
  dir.Write("engine/core/Ref.h", "#include \"tests/support/TempDir.h\"\n");
  dir.Write("host/newfolder/X.cpp", "#include \"host/base/Log.h\"\n");
  std::vector<std::string> found = Violations(dir.path());
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::string>{
                       "engine/core/Ref.h:1: includes \"tests/support/TempDir.h\" (engine/core → tests)",
                       "engine/scene/Scene.cpp:2: includes \"engine/ui/Canvas.h\" (engine/scene → engine/ui)",
                       "host/map/Map.cpp:2: includes \"host/wrap/Wraps.h\" (host/map → host/wrap)",
                       "host/newfolder/X.cpp: the folder host/newfolder has no row in the layering table",
                       "host/res/Loader.cpp:2: includes \"host/boot/root.h\" (host/res → host/boot)",
                   }));
}

}  // namespace
