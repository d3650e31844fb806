// TextAsset: a file kept as it is, read as bytes (script bytecode, data) or as
// UTF-8 text.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Type.h"
#include "engine/core/VelmarObject.h"

namespace velmar {

class AssetKindRegistry;

class TextAsset final : public VelmarObject {
  VELMAR_OBJECT(TextAsset, VelmarObject)

 public:
  TextAsset() = default;
  explicit TextAsset(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  /// A text asset holding `text` as UTF-8.
  explicit TextAsset(std::string_view text) : bytes_(text.begin(), text.end()) {}

  /// The file's bytes, unchanged. Valid while the asset lives and is not destroyed.
  [[nodiscard]] std::span<const uint8_t> bytes() const noexcept { return bytes_; }
  /// The bytes as UTF-8 text, without a leading byte-order mark.
  [[nodiscard]] std::string text() const;

 protected:
  void OnDestroyed() override { std::vector<uint8_t>().swap(bytes_); }

 private:
  friend class AssetKindRegistry;  // destroys it when its bundle is unloaded with its objects
  std::vector<uint8_t> bytes_;
};

}  // namespace velmar
