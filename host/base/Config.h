// Config: the build's fixed settings, readable by scripts. The resource CDN
// base URL is a setting with no built-in value (MORLUNE_CDN_URL or the
// command line); it always ends with "/".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace game {

class Config {
 public:
  static inline std::string remoteResUrl;
  static inline int32_t plat = 15;
  static inline int32_t gameid = 2300;
  static inline std::string productName = "Morlune";
  static inline std::string bundleId = "com.kw.tqen";
  static inline std::string apkpath = "pelto/tqen";

  /// Sets the CDN base URL, adding the trailing "/" when it is missing.
  static void SetRemoteResUrl(std::string_view url);
  /// Reads the settings from the environment (MORLUNE_CDN_URL); values already set stay when it is absent.
  static void LoadFromEnvironment();
};

class BuildDefines {
 public:
  /// "PUBLISH" + "." + the ahead-of-time compilation mode of this build.
  static inline const std::string defines = "PUBLISH.Native";
};

}  // namespace game
