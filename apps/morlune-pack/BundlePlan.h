// BundlePlan: which bundles a content folder makes — every file placed in its
// bundle by the grouping rules, with its object name and kind, and each
// bundle's dependencies and whether it ships in the installer. Everything is
// sorted, so the same content always gives the same plan.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "apps/morlune-pack/PackConfig.h"

namespace pack {

struct PlannedFile {
  std::string relPath;           ///< content-relative, "/"-separated, as on disk
  std::filesystem::path source;  ///< the file to read
  std::string objectName;        ///< "assets/assetsources/" + lower-case path (empty for raw files)
  std::string kind;              ///< runtime type it loads as (empty for raw files)
  bool script = false;           ///< a script source, compiled to bytecode
  /// The bytes of a file the tool carries itself (the common loader); empty for files read from `source`.
  std::string_view carried;
};

/// A file every game ships that the tool carries (content/common): the loader ("tsbytes/zyn/inner.js"),
/// and the default start-up templates the boot loads before anything is downloaded ("ui/LoadingView",
/// "ui/FixedMessageBox"). A content folder without its own gets the carried one.
struct CarriedFile {
  std::string_view path;  ///< where it goes in a content folder
  std::string_view text;
};
[[nodiscard]] std::span<const CarriedFile> CarriedFiles() noexcept;

/// The module the boot starts; content without it is packed as resources only (no game to boot).
inline constexpr std::string_view kRootScript = "tsbytes/root";

struct PlannedBundle {
  std::string path;                       ///< the catalogue key: lower case, ending ".ab"
  bool raw = false;                       ///< one plain file, stored as it is
  bool buildin = false;                   ///< ships in the installer
  std::vector<PlannedFile> files;         ///< by object name; the first is the main object
  std::vector<std::string> dependencies;  ///< bundle paths, in the order pack.json gives them
};

/// Walks `content` (files and folders whose name starts with "." and the top-level
/// "pack.json" are left out) and plans its bundles, sorted by path. Content without
/// its own loader ("tsbytes/zyn/inner.js" or ".bytes") gets the one the tool carries;
/// a game (content with the root script) without its own start-up templates gets the
/// carried ones, built in. A game whose own start-up template is not built in cannot
/// boot, and is refused. Throws
/// PackError naming the file or pack.json member at fault: an unsafe or non-UTF-8
/// file name, two files that would make the same bundle or object, a dependency or
/// built-in entry that names no bundle, a dependency cycle.
[[nodiscard]] std::vector<PlannedBundle> PlanBundles(const std::filesystem::path& content, const PackConfig& config);

}  // namespace pack
