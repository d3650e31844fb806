// AssetDecompressType: how a store job turns downloaded bytes into the cached file.
#pragma once

#include <cstdint>

namespace game {

enum class AssetDecompressType : int32_t {
  None = 0,  ///< store the bytes as they are (raw files)
  Lzma = 1,  ///< decode the host's LZMA stream and store the result (bundles)
};

}  // namespace game
