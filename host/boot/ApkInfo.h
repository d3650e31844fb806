// ApkInfo: the installer version file "apkinfo.json" on the resource CDN. Its
// member "curver" describes the current installer; absent string members take
// their defaults. The file comes from outside: Parse checks every member.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace game {

struct ApkVer {
  /// Oldest application version that may still run without the new installer.
  std::string fixver;
  /// Version of the new installer, shown to the player.
  std::string ver;
  /// Download address of the new installer.
  std::string url;
  /// Installer size in megabytes as written (a fraction is allowed).
  std::string size = "0";
};

struct ApkInfo {
  ApkVer curver;

  /// At most this many bytes are parsed; a larger file is refused.
  static constexpr size_t kMaxBytes = 1 << 20;

  /// Reads the file. Throws ApkInfoError when it is not a JSON object with an
  /// object "curver", or a member has another type than string (numbers are
  /// taken by their JSON text, null as absent).
  [[nodiscard]] static ApkInfo Parse(std::string_view content);
};

class ApkInfoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace game
