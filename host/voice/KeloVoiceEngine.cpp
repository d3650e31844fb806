/*
 * Implements the voice engine as a layer over the SDK's context, audio control and message
 * service. The constructor subscribes to the SDK's events and raises them again as the engine's
 * own, while Pump, hooked into PreUpdate, polls the SDK. SetAppInfo stores the credentials from
 * which JoinChannel and SetClientRole build authority buffers, so it has to come before them;
 * SetClientRole also relies on the room number JoinChannel stored. The script callbacks are single
 * slots, each with a subscription that exists only while the slot is in use.
 */
#include "host/voice/KeloVoiceEngine.h"

#include <charconv>
#include <chrono>
#include <filesystem>
#include <system_error>

#include "engine/platform/Application.h"
#include "host/base/Log.h"
#include "host/base/Settings.h"
#include "platform/voice/AuthBuffer.h"
#include "platform/voice/VoiceContext.h"
#include "platform/voice/VoiceMessageService.h"

namespace game {

namespace {

namespace fs = std::filesystem;
using platform::voice::Context;

Context& Sdk() { return Context::Instance(); }
platform::voice::MessageService& Messages() { return Sdk().GetMessageService(); }

/// Decimal text as the SDK's unsigned number; 0 for anything else.
uint32_t ParseUnsigned(const std::string& text) {
  uint32_t n = 0;
  // from_chars stops at the first character that is no digit, so the end is checked too: "12a"
  // gives 0, not 12. Empty text, a minus sign and values above 4294967295 also give 0.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  return ec == std::errc() && end == text.data() + text.size() ? n : 0;
}

}  // namespace

// ---- the engine's creation ------------------------------------------------------

velmar::Ref<IKeloVoiceEngine> IKeloVoiceEngine::GetEngine() {
  // Pairs with the release store below: a thread that sees the pointer also sees the fully
  // constructed engine.
  IKeloVoiceEngine* engine = sInstance.load(std::memory_order_acquire);
  if (!engine) {
    std::lock_guard lock(sLock);
    // Looked up again under the lock, because another thread may have made the engine while this
    // one waited. Relaxed is enough here, as the mutex gives the ordering.
    engine = sInstance.load(std::memory_order_relaxed);
    if (!engine) {
      sOwner = velmar::MakeRef<KeloVoiceEngine>();
      engine = sOwner.Get();
      sInstance.store(engine, std::memory_order_release);
    }
  }
  return velmar::Ref<IKeloVoiceEngine>(engine);
}

// The owner is dropped first, so if it held the last reference, the destructor unsubscribes before
// the SDK context is reset. That destructor then runs with sLock held and must not call GetEngine.
void IKeloVoiceEngine::ResetForTests() {
  std::lock_guard lock(sLock);
  sInstance.store(nullptr);
  sOwner = nullptr;
  Context::Instance().Reset();
}

// Maps a name to a number from 0 to 2147483646 by hashing its UTF-16 units, each step being 31 * h
// + unit with 32-bit wraparound. "ab" gives 31 * 97 + 98 = 3105 and empty text gives 0. Different
// names can share a number.
int32_t KeloVoiceEngine::StringToInt(std::string_view src) noexcept {
  uint32_t h = 0;
  auto unit = [&h](uint32_t u) { h = 31u * h + u; };
  for (size_t i = 0; i < src.size();) {
    const auto b0 = static_cast<uint8_t>(src[i]);
    // The result for a malformed byte: it counts as one U+FFFD, and decoding resumes at the very
    // next byte.
    uint32_t cp = 0xFFFD;
    size_t len = 1;
    if (b0 < 0x80) {
      cp = b0;
    } else {
      size_t need = 0;
      // The smallest code point that needs this many bytes; anything lower is an overlong form and
      // is rejected below.
      uint32_t min = 0;
      if ((b0 & 0xE0) == 0xC0)
        need = 1, cp = b0 & 0x1F, min = 0x80;
      else if ((b0 & 0xF0) == 0xE0)
        need = 2, cp = b0 & 0x0F, min = 0x800;
      else if ((b0 & 0xF8) == 0xF0)
        need = 3, cp = b0 & 0x07, min = 0x10000;
      // Keeps the reads inside src: a three-byte lead with only one byte after it has need 2 and 2
      // bytes left, and fails. A stray continuation byte leaves need at 0 and fails as well.
      bool ok = need > 0 && need < src.size() - i;
      for (size_t k = 1; ok && k <= need; ++k) {
        const auto b = static_cast<uint8_t>(src[i + k]);
        ok = (b & 0xC0) == 0x80;
        cp = (cp << 6) | (b & 0x3F);
      }
      if (ok && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
      if (ok) {
        len = need + 1;
      } else {
        cp = 0xFFFD;
      }
    }
    // Code points above U+FFFF enter the hash as two surrogates: U+1F600 becomes 0xF600 after the
    // subtraction, then 0xD83D and 0xDE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      unit(0xD800 + (cp >> 10));
      unit(0xDC00 + (cp & 0x3FF));
    } else {
      unit(cp);
    }
    i += len;
  }
  // The remainder is below 2^31 - 1, so the cast cannot turn negative.
  return static_cast<int32_t>(h % 2147483647u);
}

KeloVoiceEngine::KeloVoiceEngine() {
  Context& sdk = Sdk();
  sdk.Configure({Settings::Get("voiceServer"), Settings::Get("voiceMicWav"), Settings::Get("voiceSpeakerWav")});
  // The destructor removes these subscriptions by index, so their order here and there must stay
  // the same.
  sdkSubscriptions_.push_back(sdk.onEnterRoomComplete.Add(
      [this](int32_t result, std::string info) { OnJoinChannelSuccess.Raise(result, info); }));
  sdkSubscriptions_.push_back(sdk.onExitRoomComplete.Add([this] {
    // Per-member muting lasts for one stay in a room. The list is emptied before the event is
    // raised, so a handler that starts muting anew does not have its entries wiped afterwards.
    mForbiddedMembers.clear();
    OnLeaveChannel.Raise(platform::voice::kSuccess, "");
  }));
  sdkSubscriptions_.push_back(sdk.onRoomDisconnected.Add([this](int32_t result, std::string info) {
    // A lost connection ends the stay just as leaving does.
    mForbiddedMembers.clear();
    OnConnectionLost.Raise(result, info);
  }));
  // The arguments swap places on the way: the engine's event takes the members first, then the
  // event id. The count is dropped, as the vector has its own size.
  sdkSubscriptions_.push_back(sdk.onEndpointsUpdate.Add(
      [this](int32_t eventId, int32_t /*count*/, std::vector<std::string> ids) { OnMemberVoice.Raise(ids, eventId); }));
  auto& m = Messages();
  // Also removed by index in the destructor; a new entry belongs at the end, with a matching
  // Remove there.
  messageSubscriptions_ = {
      m.onRecordComplete.Add([this](int32_t c, std::string p) { OnRecordFileComplete.Raise(c, p); }),
      m.onUploadComplete.Add(
          [this](int32_t c, std::string p, std::string id) { OnUploadReccordFileComplete.Raise(c, p, id); }),
      m.onDownloadComplete.Add(
          [this](int32_t c, std::string p, std::string id) { OnDownloadRecordFileComplete.Raise(c, p, id); }),
      m.onPlayComplete.Add([this](int32_t c, std::string p) { OnPlayRecordFileComplete.Raise(c, p); }),
      m.onSpeechToTextComplete.Add(
          [this](int32_t c, std::string id, std::string text) { OnSpeechToTextComplete.Raise(c, id, text); }),
  };
  pumpHook_ = velmar::Player::AddHook(velmar::Player::Phase::PreUpdate, [this] { Pump(); });
}

// The hook and the SDK's subscriptions capture this, so each must be gone before the engine's
// memory is.
KeloVoiceEngine::~KeloVoiceEngine() {
  velmar::Player::RemoveHook(pumpHook_);
  Context& sdk = Sdk();
  sdk.onEnterRoomComplete.Remove(sdkSubscriptions_[0]);
  sdk.onExitRoomComplete.Remove(sdkSubscriptions_[1]);
  sdk.onRoomDisconnected.Remove(sdkSubscriptions_[2]);
  sdk.onEndpointsUpdate.Remove(sdkSubscriptions_[3]);
  // The script slots for join and leave subscribe to the SDK directly. The talking-member slot
  // does not appear here because it listens to the engine's own OnMemberVoice.
  sdk.onEnterRoomComplete.Remove(joinCompleteSub_);
  sdk.onExitRoomComplete.Remove(quitCompleteSub_);
  auto& m = Messages();
  m.onRecordComplete.Remove(messageSubscriptions_[0]);
  m.onUploadComplete.Remove(messageSubscriptions_[1]);
  m.onDownloadComplete.Remove(messageSubscriptions_[2]);
  m.onPlayComplete.Remove(messageSubscriptions_[3]);
  m.onSpeechToTextComplete.Remove(messageSubscriptions_[4]);
}

void KeloVoiceEngine::Pump() { Sdk().Poll(velmar::Player::clock().Now()); }

// ---- event subscriptions ----------------------------------------------------------

#define KELO_EVENT_ACCESSORS(Event, Handler)                                                              \
  IKeloVoiceEngine::HandlerId KeloVoiceEngine::add_##Event(Handler h) { return Event.Add(std::move(h)); } \
  void KeloVoiceEngine::remove_##Event(HandlerId id) { Event.Remove(id); }

// Each line defines the add_ and remove_ pair of one event. Removal goes by the id that add_
// returned, since std::function objects cannot be compared.
KELO_EVENT_ACCESSORS(OnJoinChannelSuccess, JoinChannelSuccessHandler)
KELO_EVENT_ACCESSORS(OnLeaveChannel, LeaveChannelHandler)
KELO_EVENT_ACCESSORS(OnConnectionLost, ConnectionLostHandler)
KELO_EVENT_ACCESSORS(OnMemberVoice, MemberVoiceHandler)
KELO_EVENT_ACCESSORS(OnUploadReccordFileComplete, UploadReccordFileCompleteHandler)
KELO_EVENT_ACCESSORS(OnDownloadRecordFileComplete, DownloadRecordFileCompleteHandler)
KELO_EVENT_ACCESSORS(OnPlayRecordFileComplete, PlayRecordFilCompleteHandler)
KELO_EVENT_ACCESSORS(OnSpeechToTextComplete, SpeechToTextHandler)
KELO_EVENT_ACCESSORS(OnRecordFileComplete, RecordFileCompleteHandler)
#undef KELO_EVENT_ACCESSORS

// ---- application info and rooms ---------------------------------------------------

int32_t KeloVoiceEngine::SetAppInfo(std::string appID, std::string accountType, std::string openID, std::string authKey,
                                    bool test) {
  mAuthKey = std::move(authKey);
  mAppId = std::move(appID);
  mAccountType = std::move(accountType);
  // The SDK knows the user by the hashed number as text, not by the ID the caller passed: "ab"
  // becomes "3105".
  mOpenID = std::to_string(StringToInt(openID));
  mTest = test;
  // Replaces the values just stored, so the caller's app ID, account type and key are ignored in
  // test mode; the user ID stays the caller's.
  if (mTest) {
    mAppId = Settings::Get("voiceTestAppId");
    mAccountType = Settings::Get("voiceTestAccountType");
    mAuthKey = Settings::Get("voiceTestAuthKey");
  }
  Log::log("voice appInfo=" + mAppId + "," + mAccountType + "," + mOpenID);
  const int32_t r = Sdk().SetAppInfo(mAppId, mAccountType, mOpenID);
  // The message service needs its own token, signed with a key from the settings rather than with
  // authKey. A failure here is only logged: the return value is the SetAppInfo result alone.
  const std::string token = platform::voice::Signature::Gen(
      ParseUnsigned(mAppId), mOpenID, Settings::Get(mTest ? "voiceTestTokenKey" : "voiceTokenKey"),
      platform::voice::UnixNow());
  if (!token.empty()) {
    ApplyAccessToken(token);
  } else {
    Log::log("离线语音AccessToken获取失败");
  }
  return r;
}

void KeloVoiceEngine::SetAppVersion(std::string version) { Sdk().SetAppVersion(version); }

int32_t KeloVoiceEngine::JoinChannel(std::string roomID, std::string role, bool recvOnly) {
  // The SDK's rooms are numbered, so the name is hashed; everyone using the same name reaches the
  // same room. The number is kept for SetClientRole.
  mRoomID = StringToInt(roomID);
  Log::log("加入房间szID=" + roomID + ", iID=" + std::to_string(mRoomID));
  const auto buffer =
      GetAuthBuffer(mAppId, mAccountType, mOpenID, mRoomID,
                    recvOnly ? platform::voice::kAuthBitsRecvOnly : platform::voice::kAuthBitsAll, mAuthKey);
  return Sdk().EnterRoom(mRoomID, role, buffer);
}

int32_t KeloVoiceEngine::LeaveChannel() { return Sdk().ExitRoom(); }

int32_t KeloVoiceEngine::SetClientRole(std::string role, bool recvOnly) {
  // The right to send audio lies in the buffer's authority bits, so a changed role needs a new
  // buffer, made for the room of the latest JoinChannel.
  const auto buffer =
      GetAuthBuffer(mAppId, mAccountType, mOpenID, mRoomID,
                    recvOnly ? platform::voice::kAuthBitsRecvOnly : platform::voice::kAuthBitsAll, mAuthKey);
  const int32_t result = Sdk().GetRoom().ChangeRole(role, buffer);
  Log::log("切换用户类型到=" + role + ", 结果=" + std::to_string(result));
  return result;
}

int32_t KeloVoiceEngine::MuteRemoteAudioStream(std::string member, bool bEnable) {
  if (bEnable) {
    mForbiddedMembers.insert(member);
  } else {
    mForbiddedMembers.erase(member);
  }
  // Hands over the complete list each time, not the change: muting A and then B sends A and B, and
  // unmuting A afterwards sends just B.
  return Sdk().GetRoom().StopReceivingAudio(
      std::vector<std::string>(mForbiddedMembers.begin(), mForbiddedMembers.end()));
}

std::vector<uint8_t> KeloVoiceEngine::GetAuthBuffer(std::string appId, std::string accountType, std::string userId,
                                                    int32_t roomId, uint32_t authBits, std::string authKey) {
  const auto now =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  // Unix time in seconds plus 1800, that is 30 minutes.
  const auto expiry = static_cast<uint32_t>(now + 1800);
  // App ID and account type go in as numbers, so text that is not purely decimal becomes 0.
  return platform::voice::AuthBuffer::Gen(ParseUnsigned(appId), static_cast<uint32_t>(roomId), userId,
                                          ParseUnsigned(accountType), authKey, expiry, authBits);
}

std::string KeloVoiceEngine::GetQualityTips() { return Sdk().GetRoom().GetQualityTips(); }
bool KeloVoiceEngine::IsInRoom() { return Sdk().IsRoomEntered(); }
std::string KeloVoiceEngine::GetSDKVersion() { return Sdk().GetVersion(); }
int32_t KeloVoiceEngine::SetTestEnv(bool test) { return platform::voice::ChannelManager::SetTestEnv(test); }

// ---- audio ------------------------------------------------------------------------

void KeloVoiceEngine::Pause() { Sdk().GetAudioCtrl().Pause(); }
void KeloVoiceEngine::Resume() { Sdk().GetAudioCtrl().Resume(); }
int32_t KeloVoiceEngine::OpenMic() { return Sdk().GetAudioCtrl().EnableMic(true); }
int32_t KeloVoiceEngine::CloseMic() { return Sdk().GetAudioCtrl().EnableMic(false); }
// The same switch as OpenMic and CloseMic, with the flag inverted: muting equals CloseMic, and
// unmuting opens the microphone even if CloseMic had shut it.
int32_t KeloVoiceEngine::MuteLocalAudioStream(bool mute) { return Sdk().GetAudioCtrl().EnableMic(!mute); }
bool KeloVoiceEngine::IsMicOpen() { return Sdk().GetAudioCtrl().GetMicState() != 0; }
int32_t KeloVoiceEngine::OpenSpeaker() { return Sdk().GetAudioCtrl().EnableSpeaker(true); }
int32_t KeloVoiceEngine::CloseSpeaker() { return Sdk().GetAudioCtrl().EnableSpeaker(false); }
// Silences the others by turning off the local speaker; the per-member list of
// MuteRemoteAudioStream is left untouched.
int32_t KeloVoiceEngine::MuteAllRemoteAudioStreams(bool mute) { return Sdk().GetAudioCtrl().EnableSpeaker(!mute); }
bool KeloVoiceEngine::IsSpeakerOpen() { return Sdk().GetAudioCtrl().GetSpeakerState() != 0; }
int32_t KeloVoiceEngine::GetMicLevel() { return Sdk().GetAudioCtrl().GetMicLevel(); }
int32_t KeloVoiceEngine::SetMicVolume(int32_t volume) { return Sdk().GetAudioCtrl().SetMicVolume(volume); }
int32_t KeloVoiceEngine::GetMicVolume() { return Sdk().GetAudioCtrl().GetMicVolume(); }
int32_t KeloVoiceEngine::GetSpeakerLevel() { return Sdk().GetAudioCtrl().GetSpeakerLevel(); }
int32_t KeloVoiceEngine::SetSpeakerVolume(int32_t volume) { return Sdk().GetAudioCtrl().SetSpeakerVolume(volume); }
int32_t KeloVoiceEngine::GetSpeakerVolume() { return Sdk().GetAudioCtrl().GetSpeakerVolume(); }

// ---- recorded messages ------------------------------------------------------------

int32_t KeloVoiceEngine::ApplyAccessToken(std::string token) { return Messages().ApplyAccessToken(token); }
int32_t KeloVoiceEngine::SetMaxMessageLength(int32_t msTime) { return Messages().SetMaxMessageLength(msTime); }
int32_t KeloVoiceEngine::StartRecording(std::string filePath) { return Messages().StartRecording(filePath); }
int32_t KeloVoiceEngine::StopRecording() { return Messages().StopRecording(); }
int32_t KeloVoiceEngine::CancelRecording() { return Messages().CancelRecording(); }
int32_t KeloVoiceEngine::UploadRecordedFile(std::string filePath) { return Messages().UploadRecordedFile(filePath); }
int32_t KeloVoiceEngine::DownloadRecordedFile(std::string fileId, std::string filePath) {
  return Messages().DownloadRecordedFile(fileId, filePath);
}
int32_t KeloVoiceEngine::PlayRecordedFile(std::string filePath) { return Messages().PlayRecordedFile(filePath); }
int32_t KeloVoiceEngine::StopPlayFile() { return Messages().StopPlayFile(); }
int32_t KeloVoiceEngine::SpeechToText(std::string fileId) { return Messages().SpeechToText(fileId); }
int32_t KeloVoiceEngine::GetFileSize(std::string filePath) { return Messages().GetFileSize(filePath); }
int32_t KeloVoiceEngine::GetFileDuration(std::string filePath) { return Messages().GetFileDuration(filePath); }

// ---- script callbacks -------------------------------------------------------------

void KeloVoiceEngine::addJoinCompleteHandler(std::function<void(int32_t, std::string)> cb) {
  // Subscribes only when the slot is empty. A replacement reuses the subscription, which looks up
  // the current callback when it fires; a second one would call it twice per join.
  if (!mJoinRoomCompleteCallBack)
    joinCompleteSub_ =
        Sdk().onEnterRoomComplete.Add([this](int32_t err, std::string info) { onJoinComplete(err, info); });
  mJoinRoomCompleteCallBack = std::move(cb);
}

void KeloVoiceEngine::removeJoinCompleteHandler() {
  if (mJoinRoomCompleteCallBack) Sdk().onEnterRoomComplete.Remove(joinCompleteSub_);
  joinCompleteSub_ = 0;
  mJoinRoomCompleteCallBack = nullptr;
}

void KeloVoiceEngine::onJoinComplete(int32_t err, std::string info) {
  // Runs a local copy, so a callback that calls removeJoinCompleteHandler does not destroy the
  // function it is still executing.
  if (auto cb = mJoinRoomCompleteCallBack) cb(err, info);
}

void KeloVoiceEngine::addLeaveChannelHandler(std::function<void()> cb) {
  // Tied to the exit event alone: a lost connection does not reach this callback but goes out
  // through OnConnectionLost.
  if (!mQuitRoomCompleteCallBack) quitCompleteSub_ = Sdk().onExitRoomComplete.Add([this] { onQuitComplete(); });
  mQuitRoomCompleteCallBack = std::move(cb);
}

void KeloVoiceEngine::removeLeaveChannelHandler() {
  if (mQuitRoomCompleteCallBack) Sdk().onExitRoomComplete.Remove(quitCompleteSub_);
  quitCompleteSub_ = 0;
  mQuitRoomCompleteCallBack = nullptr;
}

void KeloVoiceEngine::onQuitComplete() {
  if (auto cb = mQuitRoomCompleteCallBack) cb();
}

void KeloVoiceEngine::addRecieveMemberVoiceHandler(std::function<void(std::string, int32_t)> cb) {
  // Listens to the engine's relayed event, so the status scripts receive is the SDK's event id.
  if (!mRecieveMemberVoiceCallBack)
    memberVoiceSub_ = OnMemberVoice.Add(
        [this](std::vector<std::string> members, int32_t status) { OnRecieveMemberVoice(members, status); });
  mRecieveMemberVoiceCallBack = std::move(cb);
}

void KeloVoiceEngine::removeRecieveMemberVoiceHandler() {
  if (mRecieveMemberVoiceCallBack) OnMemberVoice.Remove(memberVoiceSub_);
  memberVoiceSub_ = 0;
  mRecieveMemberVoiceCallBack = nullptr;
}

void KeloVoiceEngine::OnRecieveMemberVoice(std::vector<std::string> members, int32_t status) {
  // A copy: the callback may replace or remove itself.
  auto cb = mRecieveMemberVoiceCallBack;
  if (!cb) return;
  // The copy serves the whole update: a callback removed at the first member is still called for
  // the rest. An empty list makes no call.
  for (const std::string& member : members) cb(member, status);
}

// ---- voice folder -----------------------------------------------------------------

std::string KeloVoiceEngine::GetVoicePath() { return velmar::Application::persistentDataPath() + "/voice/"; }

void KeloVoiceEngine::ClearVoiceFolder() {
  const fs::path folder = GetVoicePath();
  std::error_code ec;
  // The error_code overloads report failures without throwing. A missing folder counts as already
  // cleared and logs nothing.
  if (!fs::exists(folder, ec)) return;
  // Removes the folder itself too, and a failure partway can leave some of its files behind.
  fs::remove_all(folder, ec);
  if (ec) Log::log("cannot delete voice folder, err=" + ec.message());
}

}  // namespace game
