// Md5Hex: the lower-case hex MD5 of a file as the CDN serves it, which names
// the file on the CDN and lets the host check a download before storing it.
// The tool's own until the host's shared MD5 helper is in main.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace pack {

/// 32 lower-case hex digits of the MD5 of `bytes`.
[[nodiscard]] std::string Md5Hex(std::span<const uint8_t> bytes);

}  // namespace pack
