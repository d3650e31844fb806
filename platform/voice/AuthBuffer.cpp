#include "platform/voice/AuthBuffer.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <array>
#include <charconv>
#include <chrono>
#include <cstring>

namespace platform::voice {

namespace {

constexpr uint8_t kVersion = 1;
constexpr size_t kMacSize = 32;
constexpr size_t kFixedSize = 1 + 5 * 4 + 2;

std::array<uint8_t, kMacSize> Hmac(const std::string& key, std::span<const uint8_t> data) {
  std::array<uint8_t, kMacSize> mac{};
  unsigned int len = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), data.data(), data.size(), mac.data(), &len);
  return mac;
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

uint32_t GetU32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

std::string Hex(std::span<const uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string s;
  for (uint8_t b : bytes) {
    s.push_back(kDigits[b >> 4]);
    s.push_back(kDigits[b & 15]);
  }
  return s;
}

template <typename T>
bool ParseNumber(std::string_view text, T& out) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

uint64_t UnixNow() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

std::vector<uint8_t> AuthBuffer::Gen(uint32_t appId, uint32_t roomId, const std::string& userId, uint32_t accountType,
                                     const std::string& authKey, uint32_t expiry, uint32_t authBits) {
  if (authKey.empty() || userId.size() > 0xFFFF) return {};
  std::vector<uint8_t> out;
  out.reserve(kFixedSize + userId.size() + kMacSize);
  out.push_back(kVersion);
  PutU32(out, appId);
  PutU32(out, accountType);
  PutU32(out, roomId);
  PutU32(out, expiry);
  PutU32(out, authBits);
  out.push_back(static_cast<uint8_t>(userId.size() >> 8));
  out.push_back(static_cast<uint8_t>(userId.size()));
  out.insert(out.end(), userId.begin(), userId.end());
  const auto mac = Hmac(authKey, out);
  out.insert(out.end(), mac.begin(), mac.end());
  return out;
}

AuthBuffer::Result AuthBuffer::Verify(std::span<const uint8_t> buffer, const std::string& authKey, uint64_t now) {
  Result r;
  if (buffer.size() < kFixedSize + kMacSize || buffer[0] != kVersion) return r;
  const uint8_t* p = buffer.data() + 1;
  const size_t userLen = (size_t{buffer[kFixedSize - 2]} << 8) | buffer[kFixedSize - 1];
  if (buffer.size() != kFixedSize + userLen + kMacSize) return r;
  r.ticket.appId = GetU32(p);
  r.ticket.accountType = GetU32(p + 4);
  r.ticket.roomId = GetU32(p + 8);
  r.ticket.expiry = GetU32(p + 12);
  r.ticket.authBits = GetU32(p + 16);
  r.ticket.userId.assign(reinterpret_cast<const char*>(buffer.data() + kFixedSize), userLen);
  const size_t signedLen = kFixedSize + userLen;
  const auto mac = Hmac(authKey, buffer.first(signedLen));
  if (authKey.empty() || CRYPTO_memcmp(mac.data(), buffer.data() + signedLen, kMacSize) != 0) {
    r.verdict = Verdict::Forged;
    return r;
  }
  r.verdict = now < r.ticket.expiry ? Verdict::Ok : Verdict::Expired;
  return r;
}

std::string Signature::Gen(uint32_t appId, const std::string& userId, const std::string& signingKey, uint64_t issued) {
  if (signingKey.empty() || userId.find(':') != std::string::npos) return {};
  std::string body = "1:" + std::to_string(appId) + ":" + userId + ":" + std::to_string(issued);
  const auto mac = Hmac(signingKey, std::span(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
  return body + ":" + Hex(mac);
}

std::optional<Signature::Claims> Signature::Verify(const std::string& token, const std::vector<std::string>& keys,
                                                   uint64_t now, uint64_t maxAge) {
  const size_t lastColon = token.rfind(':');
  if (lastColon == std::string::npos || token.compare(0, 2, "1:") != 0) return std::nullopt;
  const std::string body = token.substr(0, lastColon);
  const std::string macHex = token.substr(lastColon + 1);
  // body = "1:{appId}:{userId}:{issued}"
  const size_t a = body.find(':', 2);
  const size_t b = a == std::string::npos ? a : body.find(':', a + 1);
  if (b == std::string::npos || body.find(':', b + 1) != std::string::npos) return std::nullopt;
  Claims c;
  uint64_t issued = 0;
  if (!ParseNumber(std::string_view(body).substr(2, a - 2), c.appId) ||
      !ParseNumber(std::string_view(body).substr(b + 1), issued))
    return std::nullopt;
  c.userId = body.substr(a + 1, b - a - 1);
  if (issued > now + 300 || issued + maxAge < now) return std::nullopt;
  for (const std::string& key : keys) {
    if (key.empty()) continue;
    const std::string expected = Hex(Hmac(key, std::span(reinterpret_cast<const uint8_t*>(body.data()), body.size())));
    if (expected.size() == macHex.size() && CRYPTO_memcmp(expected.data(), macHex.data(), expected.size()) == 0)
      return c;
  }
  return std::nullopt;
}

}  // namespace platform::voice
