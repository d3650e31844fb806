// PackConfig: the build description of a content folder, read from its
// "pack.json" — which folders are raw, how files group into bundles, object
// kinds, dependencies, which bundles ship in the installer, and the installer
// version file. The schema is documented in apps/morlune-pack/README.md.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pack {

/// How the files under a folder form bundles.
enum class GroupMode {
  File,    ///< every file is its own bundle, named after the file
  Folder,  ///< a file directly in the folder is its own bundle; a sub-folder's files share the bundle of their folder
  Whole,   ///< every file under the folder shares one bundle, named after the folder
};

struct GroupRule {
  std::string folder;  ///< content-relative, no trailing "/"
  GroupMode mode = GroupMode::File;
};

/// The member `curver` of "apkinfo.json", and where the file goes.
struct ApkInfo {
  std::string path;  ///< the installer's `apkpath`, a relative path under "apk/"
  std::string fixver;
  std::string ver;
  std::string url;
  std::string size;
};

struct PackConfig {
  /// The folder of script sources; its grouping is fixed by how the host reads scripts.
  static constexpr std::string_view kScriptFolder = "tsbytes";

  std::vector<std::string> rawFolders;
  std::vector<GroupRule> groups;
  /// Lower-case file extension with its dot → object kind; the defaults merged with pack.json's.
  std::map<std::string, std::string> kinds;
  /// Bundle name → the bundles it needs first, as written (names resolved by the planner).
  std::vector<std::pair<std::string, std::vector<std::string>>> dependencies;
  /// "*", folder prefixes ending "/", or bundle names.
  std::vector<std::string> buildin;
  std::optional<ApkInfo> apk;
  uint32_t lzmaPreset = 6;

  /// Reads `file`; a missing file gives the defaults. Throws PackError naming the
  /// file and the member at fault.
  [[nodiscard]] static PackConfig Load(const std::filesystem::path& file);

  /// The grouping of a content-relative file path: the rule of the longest folder
  /// holding it, "tsbytes" included; File when none does. `base` receives that folder
  /// ("" for none).
  [[nodiscard]] GroupMode ModeFor(std::string_view relPath, std::string& base) const;
  /// True when the file lies under one of the raw folders.
  [[nodiscard]] bool IsRaw(std::string_view relPath) const;
  /// The kind an object of this file loads as ("TextAsset" unless its extension is mapped).
  [[nodiscard]] std::string KindFor(std::string_view relPath) const;
};

/// `text` with ASCII letters lower-cased, as the host lower-cases bundle and object names.
[[nodiscard]] std::string AsciiLower(std::string_view text);

/// True when `path` lies under `folder` (a folder name without trailing "/").
[[nodiscard]] bool IsUnder(std::string_view path, std::string_view folder) noexcept;

/// Why `path` cannot name a file of a bundle build (empty when it can): empty, absolute,
/// a "..", "." or empty segment, a backslash, a control character, or not UTF-8.
[[nodiscard]] std::string PathProblem(std::string_view path);

}  // namespace pack
