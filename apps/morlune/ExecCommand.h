// ExecCommand: `morlune exec` — runs one script as the root module with every class
// registered and the engine loop running — what `morlune exec` does. Module
// ids map to files on disk: "a/b" is DIR/a/b.bytes if it exists, else
// DIR/a/b.js, for each search folder in order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace game {

struct ScriptRunOptions {
  std::string file;                     ///< the root script (its folder is the first search folder by default)
  std::vector<std::string> scriptDirs;  ///< extra search folders, searched before the content's common folder
  std::string dataDir;                  ///< persistent data folder (empty: the application's default)
  std::string resourcesDir;             ///< the application's own templates (Resources.Load); empty: none
  std::string inputFile;                ///< timed input events (JSON lines), when the input layer is present
  int64_t maxFrames = 0;                ///< 0: no limit
  double maxSeconds = 0;                ///< 0: no limit (game-clock seconds)
  double virtualStepMs = 0;             ///< > 0: virtual clock advanced this much per frame
  double fixedStepMs = 20;              ///< the engine's fixed step
  bool keepGoing = false;
  bool console = false;                 ///< make the debug console first, as the logo scene does               ///< an uncaught script error is reported and the run goes on
};

/// Exit status when a script raised an error nothing caught (unless keepGoing).
inline constexpr int kScriptFailed = 3;

/// Exit status 124 when a frame or time limit ended the run.
inline constexpr int kRunTimedOut = 124;

/// Runs the script; returns the code given to Application.Quit, 124 at a limit,
/// 3 after an uncaught script error (at module level or in a callback; it is also
/// written to stderr), or 1 when the engine could not start.
int RunScript(const ScriptRunOptions& options);

/// Where the content every package ships ("common/zyn/inner.js") is found.
std::string ContentDir();

}  // namespace game

namespace morlune {

/// `morlune exec` with the options in argv (after "exec"): parses them and runs the script; 2 for a
/// usage error, 0 after --help.
int Exec(int argc, char** argv);

}  // namespace morlune
