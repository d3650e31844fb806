// The voice wire format between the SDK stand-in and morlune-voice-server,
// over one TCP connection. Each message is
//   u32 header byte count, u32 body byte count (both big-endian),
//   the header: a JSON object whose "t" names the message,
//   the body: raw bytes (an audio frame, an authority buffer, a file).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform::voice {

struct WireMessage {
  nlohmann::json header;
  std::vector<uint8_t> body;

  [[nodiscard]] std::string type() const { return header.value("t", std::string()); }
};

/// Limits that keep a peer from making the other side hold unbounded memory.
inline constexpr uint32_t kMaxHeaderBytes = 64 * 1024;
inline constexpr uint32_t kMaxBodyBytes = 8 * 1024 * 1024;

/// The bytes of one message.
[[nodiscard]] std::vector<uint8_t> EncodeWire(const nlohmann::json& header, const std::vector<uint8_t>& body = {});

/// Collects bytes as they arrive and cuts them into messages.
class WireReader {
 public:
  void Feed(const uint8_t* data, size_t size);
  /// The next whole message, or nothing while one is incomplete.
  /// Sets failed() (and returns nothing from then on) on an oversized or non-JSON message.
  std::optional<WireMessage> Next();
  [[nodiscard]] bool failed() const noexcept { return failed_; }

 private:
  std::vector<uint8_t> buffer_;
  size_t start_ = 0;
  bool failed_ = false;
};

}  // namespace platform::voice
