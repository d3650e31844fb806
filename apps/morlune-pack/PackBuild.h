// PackBuild: `morlune-pack build` — a content folder packed as one resource
// version: the CDN folder (bundles under hashed names, the catalogue, diffs from
// every earlier version, the version file, the installer version file) and the
// installer's built-in folder.
#pragma once

#include <cstdint>
#include <filesystem>

namespace pack {

struct BuildOptions {
  std::filesystem::path content;  ///< holds pack.json and the files to pack
  std::filesystem::path out;      ///< receives buildin/, cdn/ and history/
  int32_t version = 0;            ///< the resource version, 1 or more
  bool quiet = false;             ///< no progress output
  /// Rebuild the newest published version although its content changed (clients already at that
  /// version keep their cache and never see the change; a development CDN may not care).
  bool force = false;
};

/// Runs the build. Rebuilding the newest version with other content is refused unless `force`
/// (a warning then). Throws PackError whose text names the file at fault; files
/// written before the failure stay, but "version.txt" — written last — is not
/// touched, so a CDN served from `out` never announces a half-built version.
void Build(const BuildOptions& options);

/// A script compile error as compilers print it: "file:line: message" when the VM's message names a line,
/// else "file: message".
[[nodiscard]] std::string CompileErrorText(const std::filesystem::path& file, const std::string& message);

}  // namespace pack
