// JpegWriter: RGB pixels to a baseline JPEG file in memory (libjpeg), for small maps and back layers.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace pack {

/// Encodes width × height pixels of 3 bytes (r, g, b), rows top-down, at `quality` (1 … 100).
[[nodiscard]] std::vector<uint8_t> EncodeJpeg(std::span<const uint8_t> rgb, int32_t width, int32_t height, int quality);

}  // namespace pack
