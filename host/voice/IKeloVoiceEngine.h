// IKeloVoiceEngine: the one voice object the scripts use — voice rooms
// (join, leave, roles, muting, levels and volumes, who is talking) and
// recorded voice messages (record, upload, download, play, speech to text).
// KeloVoiceEngine implements it over the voice chat SDK; GetEngine returns
// the process's single engine.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Type.h"

namespace game {

class IKeloVoiceEngine : public velmar::VelmarObject {
  VELMAR_OBJECT(IKeloVoiceEngine, velmar::VelmarObject)

 public:
  using JoinChannelSuccessHandler = std::function<void(int32_t result, std::string error_info)>;
  using LeaveChannelHandler = std::function<void(int32_t result, std::string error_info)>;
  using ConnectionLostHandler = std::function<void(int32_t result, std::string error_info)>;
  using MemberVoiceHandler = std::function<void(std::vector<std::string> member, int32_t eventID)>;
  using UploadReccordFileCompleteHandler = std::function<void(int32_t code, std::string filepath, std::string fileid)>;
  using DownloadRecordFileCompleteHandler = std::function<void(int32_t code, std::string filepath, std::string fileid)>;
  using PlayRecordFilCompleteHandler = std::function<void(int32_t code, std::string filepath)>;
  using SpeechToTextHandler = std::function<void(int32_t code, std::string fileID, std::string result)>;
  using RecordFileCompleteHandler = std::function<void(int32_t code, std::string filePath)>;
  /// Identifies one subscription to an event (0 is never one).
  using HandlerId = uint64_t;

  /// The single engine, created on first call.
  static velmar::Ref<IKeloVoiceEngine> GetEngine();

  // Event subscriptions (host code only; the scripts use the handler methods further down).
  virtual HandlerId add_OnJoinChannelSuccess(JoinChannelSuccessHandler h) = 0;
  virtual void remove_OnJoinChannelSuccess(HandlerId id) = 0;
  virtual HandlerId add_OnLeaveChannel(LeaveChannelHandler h) = 0;
  virtual void remove_OnLeaveChannel(HandlerId id) = 0;
  virtual HandlerId add_OnConnectionLost(ConnectionLostHandler h) = 0;
  virtual void remove_OnConnectionLost(HandlerId id) = 0;
  virtual HandlerId add_OnMemberVoice(MemberVoiceHandler h) = 0;
  virtual void remove_OnMemberVoice(HandlerId id) = 0;
  virtual HandlerId add_OnUploadReccordFileComplete(UploadReccordFileCompleteHandler h) = 0;
  virtual void remove_OnUploadReccordFileComplete(HandlerId id) = 0;
  virtual HandlerId add_OnDownloadRecordFileComplete(DownloadRecordFileCompleteHandler h) = 0;
  virtual void remove_OnDownloadRecordFileComplete(HandlerId id) = 0;
  virtual HandlerId add_OnPlayRecordFileComplete(PlayRecordFilCompleteHandler h) = 0;
  virtual void remove_OnPlayRecordFileComplete(HandlerId id) = 0;
  virtual HandlerId add_OnSpeechToTextComplete(SpeechToTextHandler h) = 0;
  virtual void remove_OnSpeechToTextComplete(HandlerId id) = 0;
  virtual HandlerId add_OnRecordFileComplete(RecordFileCompleteHandler h) = 0;
  virtual void remove_OnRecordFileComplete(HandlerId id) = 0;

  /// Sets the user; in test mode the test-mode settings replace app ID, account type and key. SDK result.
  virtual int32_t SetAppInfo(std::string appID, std::string accountType, std::string openID, std::string authKey,
                             bool test) = 0;
  virtual void SetAppVersion(std::string version) = 0;
  virtual void Pause() = 0;
  virtual void Resume() = 0;
  /// Asks to join the room named `roomID`; the outcome arrives through OnJoinChannelSuccess.
  virtual int32_t JoinChannel(std::string roomID, std::string role, bool recvOnly) = 0;
  virtual int32_t LeaveChannel() = 0;
  virtual int32_t SetClientRole(std::string role, bool recvOnly) = 0;
  virtual int32_t MuteLocalAudioStream(bool mute) = 0;
  virtual int32_t MuteAllRemoteAudioStreams(bool mute) = 0;
  virtual int32_t GetMicLevel() = 0;
  virtual int32_t SetMicVolume(int32_t volume) = 0;
  virtual int32_t GetMicVolume() = 0;
  virtual int32_t GetSpeakerLevel() = 0;
  virtual int32_t SetSpeakerVolume(int32_t volume) = 0;
  virtual int32_t GetSpeakerVolume() = 0;
  /// Stops (bEnable true) or restarts receiving one member's audio for the rest of this stay in the room.
  virtual int32_t MuteRemoteAudioStream(std::string member, bool bEnable) = 0;
  virtual std::string GetQualityTips() = 0;
  virtual bool IsInRoom() = 0;
  virtual int32_t ApplyAccessToken(std::string token) = 0;
  virtual int32_t StartRecording(std::string filePath) = 0;
  virtual int32_t StopRecording() = 0;
  virtual int32_t CancelRecording() = 0;
  virtual int32_t UploadRecordedFile(std::string filePath) = 0;
  virtual int32_t DownloadRecordedFile(std::string fileId, std::string filePath) = 0;
  virtual int32_t PlayRecordedFile(std::string filePath) = 0;
  virtual int32_t StopPlayFile() = 0;
  virtual int32_t SpeechToText(std::string fileId) = 0;
  virtual int32_t SetMaxMessageLength(int32_t msTime) = 0;
  virtual int32_t GetFileSize(std::string filePath) = 0;
  virtual int32_t GetFileDuration(std::string filePath) = 0;
  virtual int32_t SetTestEnv(bool test) = 0;
  virtual int32_t OpenMic() = 0;
  virtual int32_t CloseMic() = 0;
  virtual bool IsMicOpen() = 0;
  virtual int32_t OpenSpeaker() = 0;
  virtual int32_t CloseSpeaker() = 0;
  virtual bool IsSpeakerOpen() = 0;
  /// The scripts' join-complete callback; a later call replaces it.
  virtual void addJoinCompleteHandler(std::function<void(int32_t, std::string)> cb) = 0;
  virtual void removeJoinCompleteHandler() = 0;
  virtual void addLeaveChannelHandler(std::function<void()> cb) = 0;
  virtual void removeLeaveChannelHandler() = 0;
  /// The scripts' talking-member callback, called once per member of an update with (member, status).
  virtual void addRecieveMemberVoiceHandler(std::function<void(std::string, int32_t)> cb) = 0;
  virtual void removeRecieveMemberVoiceHandler() = 0;
  /// The SDK's authority buffer for one user in one room, valid for 30 minutes from now.
  virtual std::vector<uint8_t> GetAuthBuffer(std::string appId, std::string accountType, std::string userId,
                                             int32_t roomId, uint32_t authBits, std::string authKey) = 0;
  /// The persistent data folder + "/voice/".
  virtual std::string GetVoicePath() = 0;
  /// Deletes the voice folder with everything in it.
  virtual void ClearVoiceFolder() = 0;
  virtual std::string GetSDKVersion() = 0;

  /// Forgets the engine (tests); the next GetEngine makes a new one.
  static void ResetForTests();

 protected:
  /// The engine once made; read without the lock on the fast path, so atomic.
  static inline std::atomic<IKeloVoiceEngine*> sInstance{nullptr};
  static inline std::mutex sLock;
  /// Keeps sInstance alive to the end of the process.
  static inline velmar::Ref<IKeloVoiceEngine> sOwner;
};

}  // namespace game
