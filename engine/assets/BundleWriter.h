// BundleWriter: builds a bundle file (layout in AssetBundle.h) from named
// payloads. Used by the resource builder and by tests to make fixtures.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmar {

class BundleWriter {
 public:
  /// Adds an object. `kind` is the runtime type name it loads as ("TextAsset",
  /// "Texture2D", …). The first object added is the bundle's main object.
  /// Returns false, adding nothing, for a name that is empty, not UTF-8,
  /// contains NUL, is longer than 65535 bytes or is already present, or for a
  /// kind that is not a plain type name of at most 255 bytes.
  [[nodiscard]] bool Add(std::string name, std::string kind, std::vector<uint8_t> payload);
  /// Same, copying `payload`.
  [[nodiscard]] bool Add(std::string name, std::string kind, std::span<const uint8_t> payload);
  /// Same, with text as the payload.
  [[nodiscard]] bool AddText(std::string name, std::string kind, std::string_view payload);

  [[nodiscard]] size_t Count() const noexcept { return objects_.size(); }

  /// The complete bundle file.
  [[nodiscard]] std::vector<uint8_t> Finish() const;
  /// Writes the bundle to `path` through a temporary file in the same folder
  /// renamed over the target, so a crash leaves the old file or the new one,
  /// never half of one. On failure returns false and sets `error`.
  [[nodiscard]] bool WriteToFile(const std::string& path, std::string* error = nullptr) const;

 private:
  struct Object {
    std::string name;
    std::string kind;
    std::vector<uint8_t> payload;
  };
  std::vector<Object> objects_;
};

}  // namespace velmar
