// ImageDecoder: PNG, JPEG and WebP files to RGBA8 pixels, the format picked by
// the file's magic bytes. Images come from bundles and downloads, so sizes are
// capped before anything is allocated and every library error is a value.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace velmar {

enum class ImageFormat { Unknown, Png, Jpeg, WebP };

/// Decoded pixels, 4 bytes per pixel (r, g, b, a). Rows run bottom-up, the
/// engine's texture convention: the first row is the bottom of the picture.
struct DecodedImage {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> rgba;
};

/// Largest width or height accepted.
inline constexpr int32_t kMaxImageSide = 16384;
/// Largest pixel count accepted (128 MiB of RGBA), whatever the shape.
inline constexpr int64_t kMaxImagePixels = int64_t{1} << 25;

/// The format named by the first bytes of `file`.
[[nodiscard]] ImageFormat DetectImageFormat(std::span<const uint8_t> file) noexcept;

/// Decodes `file` into `out`. On failure returns false, leaves `out` empty and
/// sets `error` to a short reason.
[[nodiscard]] bool DecodeImage(std::span<const uint8_t> file, DecodedImage& out, std::string& error);

}  // namespace velmar
