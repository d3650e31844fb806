// Md5: the content hash of bundle files. A bundle's catalogue hash is the
// lower-case hex MD5 of the file as the CDN serves it, so a download can be
// checked before it is stored (and, for script bundles, before it can run).
// Backed by OpenSSL's libcrypto; safe on any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace game {

class Md5 {
 public:
  /// The MD5 of `bytes` as 32 lower-case hex digits.
  [[nodiscard]] static std::string Hex(std::span<const uint8_t> bytes);

  /// An MD5 over bytes that arrive in pieces (a download hashed as it streams in).
  /// One thread at a time.
  class Stream {
   public:
    Stream();
    ~Stream();
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    /// Starts over, as if nothing had been hashed.
    void Reset();
    void Update(std::span<const uint8_t> bytes);
    /// The digest of everything since the start (or Reset), as 32 lower-case hex digits.
    /// Ends the stream: Reset before the next Update.
    [[nodiscard]] std::string HexDigest();

   private:
    struct Context;
    std::unique_ptr<Context> context_;
  };
};

}  // namespace game
