// The warm cache the resource benches load from: a cache folder holding 2,000 small bundles (one text object
// of 200-500 bytes each), all marked downloaded in its catalogue, and the loader started on it. A bench lays
// the folder out first, may time plain loads of the same files, then starts the loader.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/SceneObject.h"
#include "tests/support/TempDir.h"

namespace bench {

class WarmCache {
 public:
  static constexpr int kBundles = 2000;
  /// The catalogue path of bundle i ("bench/b0042.ab"); its object is game::Asset::kObjectPrefix + path.
  [[nodiscard]] static std::string PathOf(int i);

  /// Writes the bundles and the catalogue under dir/"cache" (and an empty dir/"buildin"). A bundle that
  /// cannot be written ends the program with a message.
  WarmCache();

  /// Points the cache at the folder, starts the writer thread and a ResLoader and loads the catalogue;
  /// ends the program with a message when the catalogue does not load with every bundle in it.
  void StartLoader();
  /// Stops what StartLoader started.
  void StopLoader();
  /// Drops every loaded asset, so that the next load reads all of them from the files again.
  static void Forget();

  testkit::TempDir dir;
  /// Every bundle's path, in order, as a multi-item request takes them.
  std::vector<std::optional<std::string>> paths;

 private:
  velmar::Ref<velmar::SceneObject> loaderObject_;
};

/// Ends a bench that cannot go on: `what` and `why` on standard error, exit status 1.
[[noreturn]] void Fail(const char* what, const char* why);

}  // namespace bench
