#include "host/res/Md5.h"

#include <openssl/evp.h>

#include <array>
#include <cassert>
#include <memory>
#include <stdexcept>

namespace game {

namespace {

struct ContextFree {
  void operator()(EVP_MD_CTX* c) const noexcept { EVP_MD_CTX_free(c); }
};

[[noreturn]] void Unavailable() {
  // The digest calls fail only without memory or without the MD5 provider (a
  // broken OpenSSL install); neither is a property of the data being hashed.
  throw std::runtime_error("MD5 is not available from libcrypto");
}

std::string ToHex(const std::array<unsigned char, EVP_MAX_MD_SIZE>& digest, unsigned int length) {
  assert(length == 16 && "MD5 digests are 16 bytes");
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out(length * 2, '0');
  for (unsigned int i = 0; i < length; ++i) {
    out[2 * i] = kHex[digest[i] >> 4];
    out[2 * i + 1] = kHex[digest[i] & 0xF];
  }
  return out;
}

}  // namespace

std::string Md5::Hex(std::span<const uint8_t> bytes) {
  Stream s;
  s.Update(bytes);
  return s.HexDigest();
}

struct Md5::Stream::Context {
  std::unique_ptr<EVP_MD_CTX, ContextFree> ctx{EVP_MD_CTX_new()};
};

Md5::Stream::Stream() : context_(std::make_unique<Context>()) { Reset(); }

Md5::Stream::~Stream() = default;

void Md5::Stream::Reset() {
  if (!context_->ctx || EVP_DigestInit_ex(context_->ctx.get(), EVP_md5(), nullptr) != 1) Unavailable();
}

void Md5::Stream::Update(std::span<const uint8_t> bytes) {
  if (EVP_DigestUpdate(context_->ctx.get(), bytes.data(), bytes.size()) != 1) Unavailable();
}

std::string Md5::Stream::HexDigest() {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(context_->ctx.get(), digest.data(), &length) != 1) Unavailable();
  return ToHex(digest, length);
}

}  // namespace game
