// The recorded-message service of the voice SDK stand-in: record the
// microphone to an Opus file, upload it to morlune-voice-server for a file ID,
// download by file ID, play a file to the speaker, and ask the server for the
// transcript of an uploaded file. Every asynchronous operation ends with one
// completion event, raised from Context::Poll; one that fails at once returns
// its error code and still raises its completion with that code.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/voice/OpusCodec.h"
#include "platform/voice/VoiceEvent.h"

namespace platform::voice {

class Context;
struct WireMessage;

class MessageService {
 public:
  explicit MessageService(Context& ctx) : ctx_(ctx) {}

  int ApplyAccessToken(const std::string& token);
  /// The longest recording in ms; a recording stops by itself when it reaches it.
  int SetMaxMessageLength(int32_t ms);
  int StartRecording(const std::string& path);
  int StopRecording();
  int CancelRecording();
  int UploadRecordedFile(const std::string& path);
  int DownloadRecordedFile(const std::string& fileId, const std::string& path);
  int PlayRecordedFile(const std::string& path);
  int StopPlayFile();
  int SpeechToText(const std::string& fileId);
  /// Bytes of the file, or −1 when it cannot be read.
  [[nodiscard]] int GetFileSize(const std::string& path) const;
  /// Length of the recording in ms, or −1 when the file is not a recording.
  [[nodiscard]] int GetFileDuration(const std::string& path) const;

  VoiceEvent<int32_t, std::string> onRecordComplete;                     ///< (code, path)
  VoiceEvent<int32_t, std::string, std::string> onUploadComplete;        ///< (code, path, file ID)
  VoiceEvent<int32_t, std::string, std::string> onDownloadComplete;      ///< (code, path, file ID)
  VoiceEvent<int32_t, std::string> onPlayComplete;                       ///< (code, path)
  VoiceEvent<int32_t, std::string, std::string> onSpeechToTextComplete;  ///< (code, file ID, text)

 private:
  friend class Context;
  struct Pending {
    std::string kind, path, fileId;
  };
  bool recording() const noexcept { return recording_; }
  /// One 20 ms microphone frame while recording.
  void OnMicFrame(const std::vector<int16_t>& frame);
  void Handle(const WireMessage& m);
  void Advance(double now);
  void FailPending(int32_t code);
  void Complete(const Pending& p, int32_t code, const std::string& fileIdOrText = {});
  void FinishRecording();
  void Reset();

  Context& ctx_;
  std::string token_;
  int32_t maxLengthMs_ = 60000;
  bool recording_ = false;
  bool stopDue_ = false;  // the maximum length was reached; Advance finishes the file
  std::string recordPath_;
  std::vector<std::vector<uint8_t>> recordPackets_;
  OpusFrameEncoder recordEncoder_;
  bool playing_ = false;
  std::string playPath_;
  std::vector<int16_t> playPcm_;
  size_t playCursor_ = 0;
  double playStart_ = -1;
  uint64_t nextSeq_ = 1;
  std::map<uint64_t, Pending> pending_;
};

}  // namespace platform::voice
