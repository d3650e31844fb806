// The voice chat SDK stand-in: the context with its room and audio control
// (this file), the recorded-message service (VoiceMessageService.h), the
// channel manager, and the token and authority-buffer generators
// (AuthBuffer.h). It talks to morlune-voice-server over one TCP connection.
//
// Nothing runs by itself: Poll, called on one thread (the game's main thread),
// moves audio and network data and raises every event, so events always
// arrive on the polling thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/voice/AudioDevices.h"
#include "platform/voice/OpusCodec.h"
#include "platform/voice/VoiceCodes.h"
#include "platform/voice/VoiceEvent.h"
#include "platform/voice/VoiceLink.h"

namespace platform::voice {

class Context;
class MessageService;

/// Where the SDK finds its server and, for headless runs, its audio files.
struct VoiceConfig {
  std::string server;      ///< "host:port" of morlune-voice-server; empty: none
  std::string micWav;      ///< a WAV file as the microphone; empty: the SDL2 capture device
  std::string speakerWav;  ///< a WAV file as the speaker; empty: the SDL2 playback device
};

/// The room the context has entered.
class Room {
 public:
  explicit Room(Context& ctx) : ctx_(ctx) {}
  /// A one-line summary of the stay: room, members, frames sent and received.
  [[nodiscard]] std::string GetQualityTips() const;
  /// Stops receiving the audio of exactly the members in `ids` (an empty list receives everyone again).
  int StopReceivingAudio(const std::vector<std::string>& ids);
  /// Changes role with a new authority buffer (the server checks it; a refused one keeps the old rights).
  int ChangeRole(const std::string& role, const std::vector<uint8_t>& authBuffer);

 private:
  Context& ctx_;
};

/// Microphone and speaker switches, levels (0–100) and volumes (0–200, 100 = unchanged).
class AudioCtrl {
 public:
  explicit AudioCtrl(Context& ctx) : ctx_(ctx) {}
  void Pause();
  void Resume();
  int EnableMic(bool enable);
  [[nodiscard]] int GetMicState() const;
  int EnableSpeaker(bool enable);
  [[nodiscard]] int GetSpeakerState() const;
  [[nodiscard]] int GetMicLevel() const;
  int SetMicVolume(int volume);
  [[nodiscard]] int GetMicVolume() const;
  [[nodiscard]] int GetSpeakerLevel() const;
  int SetSpeakerVolume(int volume);
  [[nodiscard]] int GetSpeakerVolume() const;

 private:
  Context& ctx_;
};

class Context {
 public:
  /// The process's context.
  static Context& Instance();
  Context();
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  void Configure(VoiceConfig config);
  [[nodiscard]] const VoiceConfig& config() const noexcept { return config_; }

  int SetAppInfo(const std::string& appId, const std::string& accountType, const std::string& openId);
  [[nodiscard]] std::string GetVersion() const;
  void SetAppVersion(const std::string& version);
  [[nodiscard]] bool IsRoomEntered() const noexcept;
  /// Asks to enter a room; the outcome arrives through onEnterRoomComplete (a server that cannot be
  /// reached is also returned at once, as kErrNetwork).
  int EnterRoom(int32_t roomId, const std::string& role, const std::vector<uint8_t>& authBuffer);
  /// Asks to leave the room; onExitRoomComplete follows.
  int ExitRoom();
  Room& GetRoom() noexcept { return room_; }
  AudioCtrl& GetAudioCtrl() noexcept { return audio_; }
  MessageService& GetMessageService() noexcept { return *messages_; }

  VoiceEvent<int32_t, std::string> onEnterRoomComplete;
  VoiceEvent<> onExitRoomComplete;
  VoiceEvent<int32_t, std::string> onRoomDisconnected;
  /// (event ID, count, IDs)
  VoiceEvent<int32_t, int32_t, std::vector<std::string>> onEndpointsUpdate;

  /// Does the SDK's work up to `now` (seconds on any steady clock) and raises the events due.
  void Poll(double now);

  /// Back to a fresh context: disconnected, devices closed, no subscribers.
  void Reset();

 private:
  friend class Room;
  friend class AudioCtrl;
  friend class MessageService;
  enum class RoomState { Out, Entering, In, Leaving };

  bool EnsureLink(std::string& error);
  void Defer(std::function<void()> event) { deferred_.push_back(std::move(event)); }
  void RunDeferred();
  void Handle(const WireMessage& m);
  void OnLinkLost();
  /// The microphone is open while the room or a recording needs it.
  bool AcquireMic();
  void ReleaseMic();
  void ProcessMic();

  VoiceConfig config_;
  Room room_{*this};
  AudioCtrl audio_{*this};
  std::unique_ptr<MessageService> messages_;
  VoiceLink link_;
  std::vector<std::function<void()>> deferred_;
  double now_ = 0;

  std::string appId_, accountType_, openId_, appVersion_;
  RoomState state_ = RoomState::Out;
  int32_t roomId_ = 0;
  std::set<std::string> members_;
  uint64_t framesSent_ = 0, framesReceived_ = 0;

  Microphone mic_;
  Speaker speaker_;
  int micUsers_ = 0;
  bool micEnabled_ = false, speakerEnabled_ = false, paused_ = false;
  int micVolume_ = 100, speakerVolume_ = 100, micLevel_ = 0, speakerLevel_ = 0;
  std::vector<int16_t> micPending_;
  OpusFrameEncoder roomEncoder_;
  std::map<std::string, std::unique_ptr<OpusFrameDecoder>> decoders_;
};

/// The application channel manager.
class ChannelManager {
 public:
  /// Test environment on or off; the stand-in has one server either way.
  static int SetTestEnv(bool test);
  [[nodiscard]] static bool testEnv() noexcept;
};

}  // namespace platform::voice
