// TempDir: a fresh folder for one test, removed with everything in it when the
// object goes. Tests write only here.
#pragma once

#include <filesystem>
#include <string_view>

namespace testkit {

class TempDir {
 public:
  /// Creates a new, empty folder under the system's temporary folder. Throws std::runtime_error on failure.
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  [[nodiscard]] const std::filesystem::path& path() const noexcept { return path_; }
  /// path() / relative.
  [[nodiscard]] std::filesystem::path operator/(std::string_view relative) const { return path_ / relative; }

  /// Writes `bytes` to path() / relative, creating parent folders; returns the full path.
  std::filesystem::path Write(std::string_view relative, std::string_view bytes) const;

 private:
  std::filesystem::path path_;
};

}  // namespace testkit
