// The authority buffer: the ticket that admits one user to one room until an
// expiry time, signed with the application's authentication key. The client
// builds it (the adapter passes the key); morlune-voice-server, which knows
// the same key, verifies it before it admits anyone.
//
// Layout (integers big-endian):
//   u8  version (1)
//   u32 app ID, u32 account type, u32 room ID, u32 expiry (s since 1970 UTC), u32 authority bits
//   u16 user ID byte count, the user ID's UTF-8 bytes
//   32 bytes HMAC-SHA256 over everything before it, keyed with the authentication key's text
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform::voice {

struct AuthTicket {
  uint32_t appId = 0;
  uint32_t accountType = 0;
  uint32_t roomId = 0;
  uint32_t expiry = 0;
  uint32_t authBits = 0;
  std::string userId;
};

class AuthBuffer {
 public:
  /// The signed buffer; empty when the key is empty or the user ID is longer than 65535 bytes.
  [[nodiscard]] static std::vector<uint8_t> Gen(uint32_t appId, uint32_t roomId, const std::string& userId,
                                                uint32_t accountType, const std::string& authKey, uint32_t expiry,
                                                uint32_t authBits);

  enum class Verdict { Ok, Malformed, Forged, Expired };
  struct Result {
    Verdict verdict = Verdict::Malformed;
    AuthTicket ticket;  ///< the fields, when the buffer parsed
  };
  /// Parses `buffer`, checks its signature with `authKey` (in constant time) and
  /// its expiry against `now` (s since 1970 UTC): a buffer is valid while now < expiry.
  [[nodiscard]] static Result Verify(std::span<const uint8_t> buffer, const std::string& authKey, uint64_t now);
};

/// The access token of the recorded-message service: "1:{appId}:{userId}:{issued}:{hex HMAC-SHA256}",
/// the HMAC keyed with a signing key over everything before its last colon.
class Signature {
 public:
  /// A token issued at `issued` (s since 1970 UTC); empty when the key is empty.
  [[nodiscard]] static std::string Gen(uint32_t appId, const std::string& userId, const std::string& signingKey,
                                       uint64_t issued);
  /// The app ID and user ID of a token that verifies with one of `keys` and was
  /// issued no later than `now` + 5 minutes and no earlier than `now` − `maxAge`.
  struct Claims {
    uint32_t appId = 0;
    std::string userId;
  };
  [[nodiscard]] static std::optional<Claims> Verify(const std::string& token, const std::vector<std::string>& keys,
                                                    uint64_t now, uint64_t maxAge = 24 * 3600);
};

/// Seconds since 1970-01-01 00:00 UTC, from the system clock.
[[nodiscard]] uint64_t UnixNow();

}  // namespace platform::voice
