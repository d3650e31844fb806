// CdnBuilder: a content folder written from a small description and packed by
// the real morlune-pack program into a temporary folder, for tests that need a
// CDN folder and a built-in folder. Successive builds share the output folder,
// so a later version gets its diffs from the earlier ones.
//
// A test target that uses it defines the program's path:
//   target_compile_definitions(T PRIVATE MORLUNE_PACK_EXE="$<TARGET_FILE:morlune-pack>")
//   add_dependencies(T morlune-pack)
// and compiles tests/support/TempDir.cpp and tests/support/ChildProcess.cpp.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace testkit {

/// What one run of `morlune-pack build` left.
struct PackResult {
  int exitCode = -1;
  std::string log;                     ///< the program's standard output and error
  std::filesystem::path buildin;       ///< the installer's built-in folder
  std::filesystem::path cdn;           ///< the CDN base folder (holds assets/ and apk/)
  std::filesystem::path resourceRoot;  ///< cdn / "assets/android", where bundles and catalogues lie
};

class CdnBuilder {
 public:
#ifdef MORLUNE_PACK_EXE
  CdnBuilder() : CdnBuilder(MORLUNE_PACK_EXE) {}
#endif
  /// Builds with the morlune-pack program at `program`.
  explicit CdnBuilder(std::filesystem::path program) : program_(std::move(program)) {
    std::filesystem::create_directories(content());
  }

  /// The content folder (CONTENT) and the output folder (OUT) of the builds.
  [[nodiscard]] std::filesystem::path content() const { return dir_ / "content"; }
  [[nodiscard]] std::filesystem::path out() const { return dir_ / "out"; }

  /// Writes CONTENT/relative (replacing it), creating folders.
  CdnBuilder& File(std::string_view relative, std::string_view bytes) {
    dir_.Write("content/" + std::string(relative), bytes);
    return *this;
  }
  /// Removes CONTENT/relative (a file or a folder) if it exists.
  CdnBuilder& Remove(std::string_view relative) {
    std::error_code ignored;
    std::filesystem::remove_all(content() / relative, ignored);
    return *this;
  }
  /// Writes CONTENT/pack.json.
  CdnBuilder& PackJson(std::string_view json) { return File("pack.json", json); }

  /// Runs `morlune-pack build CONTENT --out OUT --version version --quiet` and the `extra` options.
  [[nodiscard]] PackResult Run(int32_t version, const std::vector<std::string>& extra = {}) const {
    const std::filesystem::path log =
        dir_ / ("pack-" + std::to_string(version) + "-" + std::to_string(runs_++) + ".log");
    PackResult r;
    std::vector<std::string> argv{program_.string(), "build",     content().string(),      "--out",
                                  out().string(),    "--version", std::to_string(version), "--quiet"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    r.exitCode = RunToEnd(argv, log);
    r.log = ReadWholeFile(log);
    r.buildin = out() / "buildin";
    r.cdn = out() / "cdn";
    r.resourceRoot = r.cdn / "assets" / "android";
    return r;
  }
  /// Run, throwing std::runtime_error with the program's output when it fails.
  PackResult Build(int32_t version) const {
    PackResult r = Run(version);
    if (r.exitCode != 0) {
      throw std::runtime_error("morlune-pack build " + std::to_string(version) + " failed (" +
                               std::to_string(r.exitCode) + "): " + r.log);
    }
    return r;
  }

 private:
  std::filesystem::path program_;
  TempDir dir_;
  mutable int runs_ = 0;
};

}  // namespace testkit
