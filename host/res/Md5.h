// Md5: the content hash of bundle files. A bundle's catalogue hash is the
// lower-case hex MD5 of the file as the CDN serves it, so a download can be
// checked before it is stored (and, for script bundles, before it can run).
// Backed by OpenSSL's libcrypto; safe on any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace game {

class Md5 {
 public:
  /// The MD5 of `bytes` as 32 lower-case hex digits.
  [[nodiscard]] static std::string Hex(std::span<const uint8_t> bytes);
};

}  // namespace game
