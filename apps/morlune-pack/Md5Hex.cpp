#include "apps/morlune-pack/Md5Hex.h"

#include <openssl/evp.h>

#include <cassert>
#include <stdexcept>

namespace pack {

std::string Md5Hex(std::span<const uint8_t> bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // Fails only without memory or with a libcrypto that lacks MD5 (a FIPS-only
  // build): nothing the tool could work around.
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr) != 1) {
    throw std::runtime_error("MD5 is not available from libcrypto");
  }
  assert(length == 16 && "an MD5 digest is 16 bytes");
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(2 * length);
  for (unsigned int i = 0; i < length; ++i) {
    out += kHex[digest[i] >> 4];
    out += kHex[digest[i] & 0x0F];
  }
  return out;
}

}  // namespace pack
