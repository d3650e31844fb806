// Font: a font file kept as its bytes. Glyph layout (FreeType) builds on it
// later; until then it only carries the data and its name.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Type.h"
#include "engine/core/VelmarObject.h"

namespace velmar {

class AssetKindRegistry;

class Font final : public VelmarObject {
  VELMAR_OBJECT(Font, VelmarObject)

 public:
  Font() = default;
  explicit Font(std::vector<uint8_t> fileBytes) : fileBytes_(std::move(fileBytes)) {}

  /// The font file (TrueType/OpenType) as stored. Valid while the font lives and is not destroyed.
  [[nodiscard]] std::span<const uint8_t> fileBytes() const noexcept { return fileBytes_; }

 protected:
  void OnDestroyed() override { std::vector<uint8_t>().swap(fileBytes_); }

 private:
  friend class AssetKindRegistry;  // destroys it when its bundle is unloaded with its objects
  std::vector<uint8_t> fileBytes_;
};

}  // namespace velmar
