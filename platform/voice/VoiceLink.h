// VoiceLink: the SDK stand-in's TCP connection to morlune-voice-server. The
// connect waits at most two seconds; after that the socket is non-blocking
// and everything happens in Pump, on the thread that polls the SDK.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/voice/Wire.h"

namespace platform::voice {

class VoiceLink {
 public:
  VoiceLink() = default;
  ~VoiceLink();
  VoiceLink(const VoiceLink&) = delete;
  VoiceLink& operator=(const VoiceLink&) = delete;

  /// Connects to "host:port" ("[v6]:port" for IPv6); false with `error` set on failure.
  bool Connect(const std::string& address, std::string& error);
  void Close();
  [[nodiscard]] bool connected() const noexcept { return fd_ >= 0; }

  /// Queues one message and sends what the socket takes now.
  void Send(const nlohmann::json& header, const std::vector<uint8_t>& body = {});
  /// Sends what is queued and reads what arrived into `out`. False when the
  /// connection has ended (closed by the peer, an error, or a malformed message);
  /// the messages read before the end are still in `out`.
  bool Pump(std::vector<WireMessage>& out);

 private:
  bool Flush();
  int fd_ = -1;
  std::vector<uint8_t> outgoing_;
  WireReader reader_;
};

}  // namespace platform::voice
