// BuildinAssetManager: the built-in package — the index of the bundles that ship
// inside the installer ("buildin.bytes", bundle path → hash) and, at start-up,
// the seeding of the cache catalogue from the catalogue shipped in the installer
// when that one is newer than the cache's. A component whose unpacking routine
// runs on the scene object "_cache"; its state is static and lives for the process.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/loop/Routine.h"
#include "engine/scene/ScriptBehaviour.h"

namespace game {

class BuildinAssetManager final : public velmar::ScriptBehaviour {
  VELMAR_OBJECT(BuildinAssetManager, velmar::ScriptBehaviour)

  struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
  };

 public:
  /// The built-in index: bundle path → hash text.
  using Index = std::unordered_map<std::string, std::string, StringHash, std::equal_to<>>;

  /// Reads a built-in index ("buildin.bytes": int32 count, then path and hash
  /// strings, little-endian) into `index`; a later entry of a path replaces an
  /// earlier one, and a path that would leave the built-in folder is skipped with
  /// a warning. Returns the error text of damaged data (`index` then holds the
  /// entries read before the damage).
  [[nodiscard]] static std::optional<std::string> ParseIndex(const std::vector<uint8_t>& bytes, Index& index);

  /// The index of built-in bundles in the built-in folder.
  static constexpr std::string_view kIndexFileName = "buildin.bytes";
  /// Name of the scene object that carries the unpacking routine.
  static constexpr std::string_view kObjectName = "_cache";

  /// Starts the unpacking routine on a new "_cache" object that survives scene
  /// loads, unless the manager is ready or such an object exists already (a run
  /// is going on). Installs the built-in lookup of catalogue entries.
  static void Load();
  /// Deletes the cache catalogue file and unpacks again (the boot's way out of a
  /// broken cache).
  static void Reload();
  /// The hash the installer ships for bundle `path`, or null. The view is valid
  /// until the next Load or Reload.
  [[nodiscard]] static std::optional<std::string_view> GetAssetHashCode(std::string_view path);
  /// The index was read and the cache catalogue is at least as new as the built-in one.
  [[nodiscard]] static bool isReady() noexcept;
  /// Bundles in the built-in index (the catalogue version entry included).
  [[nodiscard]] static size_t BuildinCount() noexcept;

  /// Back to the state at process start: a running or failed run's object is
  /// destroyed and the lookup of catalogue entries removed (tests).
  static void ResetForTests();

 private:
  velmar::Routine Unpack();
};

}  // namespace game
