// VoiceServer: the loopback voice server the SDK stand-in talks to. It admits
// a client to a room only with an authority buffer that verifies against the
// application's authentication key and has not expired, keeps the members of
// each room and who of them is talking, relays audio frames between members
// (honouring each member's stop-receiving list and the sender's right to
// send), stores uploaded recordings under random file IDs, serves them back,
// and answers speech to text with the transcript it holds for a file.
// One thread, one poll loop; every socket is non-blocking.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/voice/Wire.h"

namespace morlune::voice {

struct ServerConfig {
  uint32_t appId = 0;
  uint32_t accountType = 0;
  std::string authKey;                 ///< verifies authority buffers
  std::vector<std::string> tokenKeys;  ///< verify access tokens (test and normal signing keys)
  /// Transcripts handed to uploads in order: the n-th uploaded file gets the n-th text.
  std::deque<std::string> transcripts;
  size_t maxStoredBytes = 256u * 1024 * 1024;
  /// A member who sent no audio frame for this long has stopped talking.
  std::chrono::milliseconds silence{300};
};

/// Reads a JSON configuration: {"appId", "accountType", "authKey", "tokenKeys": [...],
/// "transcripts": [...]}; returns "" or the error.
std::string LoadServerConfig(const std::string& path, ServerConfig& out);

class VoiceServer {
 public:
  explicit VoiceServer(ServerConfig config);
  ~VoiceServer();
  VoiceServer(const VoiceServer&) = delete;
  VoiceServer& operator=(const VoiceServer&) = delete;

  /// Listens on host:port (port 0 picks a free one); "" or the error.
  std::string Listen(const std::string& host, uint16_t port);
  [[nodiscard]] uint16_t port() const noexcept { return port_; }
  /// Serves for at most `timeout`: accepts, reads, answers, relays, times out talkers.
  void RunOnce(std::chrono::milliseconds timeout);

 private:
  struct Client;
  void Accept();
  void Handle(Client& c, const platform::voice::WireMessage& m);
  void Enter(Client& c, const platform::voice::WireMessage& m);
  void Leave(Client& c);
  void Drop(int fd);
  void Send(Client& c, const nlohmann::json& header, const std::vector<uint8_t>& body = {});
  void Broadcast(uint32_t room, const Client* except, const nlohmann::json& header);
  void CheckSilence();
  bool TokenOk(const nlohmann::json& header) const;
  int32_t Verify(const Client& c, const std::vector<uint8_t>& buffer, uint32_t room, uint32_t& bits) const;

  ServerConfig config_;
  int listenFd_ = -1;
  uint16_t port_ = 0;
  std::map<int, std::unique_ptr<Client>> clients_;
  std::map<std::string, std::vector<uint8_t>> files_;
  std::map<std::string, std::string> transcriptOf_;
  size_t storedBytes_ = 0;
};

}  // namespace morlune::voice
