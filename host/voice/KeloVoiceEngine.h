// KeloVoiceEngine: IKeloVoiceEngine over the voice chat SDK (platform/voice).
// It maps room and user names to the SDK's numbers (StringToInt), builds the
// authority buffer and the access token, keeps the members the user muted for
// the current stay in a room, forwards the SDK's events as its own, and pumps
// the SDK once per frame so that every event arrives on the main thread.
#pragma once

#include <set>
#include <string>
#include <string_view>

#include "engine/loop/Player.h"
#include "host/voice/IKeloVoiceEngine.h"
#include "platform/voice/VoiceEvent.h"

namespace game {

class KeloVoiceEngine : public IKeloVoiceEngine {
  VELMAR_OBJECT(KeloVoiceEngine, IKeloVoiceEngine)

 public:
  KeloVoiceEngine();
  ~KeloVoiceEngine() override;

  /// The numeric ID every client derives from a name: Java's String.hashCode over the
  /// UTF-16 code units (h = 31·h + unit, 32-bit), as unsigned, modulo 2147483647.
  /// Never negative. Invalid UTF-8 bytes count as U+FFFD.
  [[nodiscard]] static int32_t StringToInt(std::string_view src) noexcept;

  platform::voice::VoiceEvent<int32_t, std::string> OnJoinChannelSuccess;
  platform::voice::VoiceEvent<int32_t, std::string> OnLeaveChannel;
  platform::voice::VoiceEvent<int32_t, std::string> OnConnectionLost;
  platform::voice::VoiceEvent<std::vector<std::string>, int32_t> OnMemberVoice;
  platform::voice::VoiceEvent<int32_t, std::string, std::string> OnUploadReccordFileComplete;
  platform::voice::VoiceEvent<int32_t, std::string, std::string> OnDownloadRecordFileComplete;
  platform::voice::VoiceEvent<int32_t, std::string> OnPlayRecordFileComplete;
  platform::voice::VoiceEvent<int32_t, std::string, std::string> OnSpeechToTextComplete;
  platform::voice::VoiceEvent<int32_t, std::string> OnRecordFileComplete;

  HandlerId add_OnJoinChannelSuccess(JoinChannelSuccessHandler h) override;
  void remove_OnJoinChannelSuccess(HandlerId id) override;
  HandlerId add_OnLeaveChannel(LeaveChannelHandler h) override;
  void remove_OnLeaveChannel(HandlerId id) override;
  HandlerId add_OnConnectionLost(ConnectionLostHandler h) override;
  void remove_OnConnectionLost(HandlerId id) override;
  HandlerId add_OnMemberVoice(MemberVoiceHandler h) override;
  void remove_OnMemberVoice(HandlerId id) override;
  HandlerId add_OnUploadReccordFileComplete(UploadReccordFileCompleteHandler h) override;
  void remove_OnUploadReccordFileComplete(HandlerId id) override;
  HandlerId add_OnDownloadRecordFileComplete(DownloadRecordFileCompleteHandler h) override;
  void remove_OnDownloadRecordFileComplete(HandlerId id) override;
  HandlerId add_OnPlayRecordFileComplete(PlayRecordFilCompleteHandler h) override;
  void remove_OnPlayRecordFileComplete(HandlerId id) override;
  HandlerId add_OnSpeechToTextComplete(SpeechToTextHandler h) override;
  void remove_OnSpeechToTextComplete(HandlerId id) override;
  HandlerId add_OnRecordFileComplete(RecordFileCompleteHandler h) override;
  void remove_OnRecordFileComplete(HandlerId id) override;

  int32_t SetAppInfo(std::string appID, std::string accountType, std::string openID, std::string authKey,
                     bool test) override;
  void SetAppVersion(std::string version) override;
  void Pause() override;
  void Resume() override;
  int32_t JoinChannel(std::string roomID, std::string role, bool recvOnly) override;
  int32_t LeaveChannel() override;
  int32_t SetClientRole(std::string role, bool recvOnly) override;
  int32_t MuteLocalAudioStream(bool mute) override;
  int32_t MuteAllRemoteAudioStreams(bool mute) override;
  int32_t GetMicLevel() override;
  int32_t SetMicVolume(int32_t volume) override;
  int32_t GetMicVolume() override;
  int32_t GetSpeakerLevel() override;
  int32_t SetSpeakerVolume(int32_t volume) override;
  int32_t GetSpeakerVolume() override;
  int32_t MuteRemoteAudioStream(std::string member, bool bEnable) override;
  std::string GetQualityTips() override;
  bool IsInRoom() override;
  int32_t ApplyAccessToken(std::string token) override;
  int32_t StartRecording(std::string filePath) override;
  int32_t StopRecording() override;
  int32_t CancelRecording() override;
  int32_t UploadRecordedFile(std::string filePath) override;
  int32_t DownloadRecordedFile(std::string fileId, std::string filePath) override;
  int32_t PlayRecordedFile(std::string filePath) override;
  int32_t StopPlayFile() override;
  int32_t SpeechToText(std::string fileId) override;
  int32_t SetMaxMessageLength(int32_t msTime) override;
  int32_t GetFileSize(std::string filePath) override;
  int32_t GetFileDuration(std::string filePath) override;
  int32_t SetTestEnv(bool test) override;
  int32_t OpenMic() override;
  int32_t CloseMic() override;
  bool IsMicOpen() override;
  int32_t OpenSpeaker() override;
  int32_t CloseSpeaker() override;
  bool IsSpeakerOpen() override;
  void addJoinCompleteHandler(std::function<void(int32_t, std::string)> cb) override;
  void removeJoinCompleteHandler() override;
  void addLeaveChannelHandler(std::function<void()> cb) override;
  void removeLeaveChannelHandler() override;
  void addRecieveMemberVoiceHandler(std::function<void(std::string, int32_t)> cb) override;
  void removeRecieveMemberVoiceHandler() override;
  std::vector<uint8_t> GetAuthBuffer(std::string appId, std::string accountType, std::string userId, int32_t roomId,
                                     uint32_t authBits, std::string authKey) override;
  std::string GetVoicePath() override;
  void ClearVoiceFolder() override;
  std::string GetSDKVersion() override;

  void onJoinComplete(int32_t err, std::string info);
  void onQuitComplete();
  void OnRecieveMemberVoice(std::vector<std::string> members, int32_t status);

  /// Members muted in the current stay (tests look at it).
  [[nodiscard]] const std::set<std::string>& forbiddedMembers() const noexcept { return mForbiddedMembers; }
  [[nodiscard]] int32_t roomId() const noexcept { return mRoomID; }
  [[nodiscard]] const std::string& openId() const noexcept { return mOpenID; }

  /// Runs the SDK up to now (the engine loop does it every frame).
  void Pump();

 private:
  std::string mAuthKey;
  std::string mAppId;
  std::string mAccountType;
  std::string mOpenID;
  int32_t mRoomID = 0;
  bool mTest = false;
  std::function<void(std::string, int32_t)> mRecieveMemberVoiceCallBack;
  std::function<void(int32_t, std::string)> mJoinRoomCompleteCallBack;
  std::function<void()> mQuitRoomCompleteCallBack;
  std::set<std::string> mForbiddedMembers;

  // SDK subscriptions, so that the engine can let go of the SDK when it goes.
  std::vector<uint64_t> sdkSubscriptions_;  // context events
  std::vector<uint64_t> messageSubscriptions_;
  uint64_t joinCompleteSub_ = 0, quitCompleteSub_ = 0;
  HandlerId memberVoiceSub_ = 0;
  velmar::Player::HookId pumpHook_ = 0;
};

}  // namespace game
