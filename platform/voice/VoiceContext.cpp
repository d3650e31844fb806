#include "platform/voice/VoiceContext.h"

#include <algorithm>
#include <atomic>

#include "platform/voice/VoiceMessageService.h"

namespace platform::voice {

namespace {
std::atomic<bool> gTestEnv{false};
}  // namespace

int ChannelManager::SetTestEnv(bool test) {
  gTestEnv = test;
  return kSuccess;
}
bool ChannelManager::testEnv() noexcept { return gTestEnv; }

// ---- room -----------------------------------------------------------------------

std::string Room::GetQualityTips() const {
  if (ctx_.state_ != Context::RoomState::In) return "not in a room";
  return "room=" + std::to_string(ctx_.roomId_) + " members=" + std::to_string(ctx_.members_.size() + 1) +
         " sent=" + std::to_string(ctx_.framesSent_) + " received=" + std::to_string(ctx_.framesReceived_);
}

int Room::StopReceivingAudio(const std::vector<std::string>& ids) {
  if (ctx_.state_ != Context::RoomState::In) return kErrNotInRoom;
  ctx_.link_.Send({{"t", "stopRecv"}, {"ids", ids}});
  return kSuccess;
}

int Room::ChangeRole(const std::string& role, const std::vector<uint8_t>& authBuffer) {
  if (ctx_.state_ != Context::RoomState::In) return kErrNotInRoom;
  if (authBuffer.empty()) return kErrInvalidArgument;
  ctx_.link_.Send({{"t", "role"}, {"role", role}}, authBuffer);
  return kSuccess;
}

// ---- audio control ----------------------------------------------------------------

void AudioCtrl::Pause() { ctx_.paused_ = true; }
void AudioCtrl::Resume() { ctx_.paused_ = false; }

int AudioCtrl::EnableMic(bool enable) {
  if (enable == ctx_.micEnabled_) return kSuccess;
  if (enable) {
    if (!ctx_.AcquireMic()) return kErrNoDevice;
    ctx_.micEnabled_ = true;
  } else {
    ctx_.micEnabled_ = false;
    ctx_.ReleaseMic();
  }
  return kSuccess;
}

int AudioCtrl::GetMicState() const { return ctx_.micEnabled_ ? 1 : 0; }

int AudioCtrl::EnableSpeaker(bool enable) {
  if (enable && !ctx_.speaker_.Open()) return kErrNoDevice;
  ctx_.speakerEnabled_ = enable;
  return kSuccess;
}

int AudioCtrl::GetSpeakerState() const { return ctx_.speakerEnabled_ ? 1 : 0; }
int AudioCtrl::GetMicLevel() const { return ctx_.micLevel_; }
int AudioCtrl::GetMicVolume() const { return ctx_.micVolume_; }
int AudioCtrl::GetSpeakerLevel() const { return ctx_.speakerLevel_; }
int AudioCtrl::GetSpeakerVolume() const { return ctx_.speakerVolume_; }

int AudioCtrl::SetMicVolume(int volume) {
  if (volume < 0 || volume > 200) return kErrInvalidArgument;
  ctx_.micVolume_ = volume;
  return kSuccess;
}

int AudioCtrl::SetSpeakerVolume(int volume) {
  if (volume < 0 || volume > 200) return kErrInvalidArgument;
  ctx_.speakerVolume_ = volume;
  return kSuccess;
}

// ---- context ----------------------------------------------------------------------

Context& Context::Instance() {
  // Never destroyed: the voice engine and the completion wrappers unsubscribe from it in their own
  // destructors, which may run after function-local statics are gone at exit.
  static Context* const instance = new Context;
  return *instance;
}

Context::Context() : messages_(std::make_unique<MessageService>(*this)) {}
Context::~Context() = default;

void Context::Configure(VoiceConfig config) {
  config_ = std::move(config);
  mic_.SetWavFile(config_.micWav);
  speaker_.SetWavFile(config_.speakerWav);
  micUsers_ = 0;
  micEnabled_ = speakerEnabled_ = false;
}

void Context::Reset() {
  link_.Close();
  deferred_.clear();
  messages_->Reset();
  onEnterRoomComplete.Clear();
  onExitRoomComplete.Clear();
  onRoomDisconnected.Clear();
  onEndpointsUpdate.Clear();
  appId_.clear();
  accountType_.clear();
  openId_.clear();
  state_ = RoomState::Out;
  members_.clear();
  decoders_.clear();
  framesSent_ = framesReceived_ = 0;
  micPending_.clear();
  micVolume_ = speakerVolume_ = 100;
  micLevel_ = speakerLevel_ = 0;
  paused_ = false;
  mic_.Close();
  speaker_.Close();
  Configure(VoiceConfig{});
}

int Context::SetAppInfo(const std::string& appId, const std::string& accountType, const std::string& openId) {
  if (appId.empty() || openId.empty()) return kErrInvalidArgument;
  appId_ = appId;
  accountType_ = accountType;
  openId_ = openId;
  return kSuccess;
}

std::string Context::GetVersion() const { return "morlune-voice 1.0"; }
void Context::SetAppVersion(const std::string& version) { appVersion_ = version; }
bool Context::IsRoomEntered() const noexcept { return state_ == RoomState::In; }

bool Context::EnsureLink(std::string& error) {
  if (link_.connected()) return true;
  if (config_.server.empty()) {
    error = "no voice server is configured";
    return false;
  }
  return link_.Connect(config_.server, error);
}

int Context::EnterRoom(int32_t roomId, const std::string& role, const std::vector<uint8_t>& authBuffer) {
  if (state_ != RoomState::Out || openId_.empty() || authBuffer.empty()) return kErrInvalidArgument;
  std::string error;
  if (!EnsureLink(error)) {
    // Said at once and, like every outcome of entering, through the completion event.
    Defer([this, error] { onEnterRoomComplete.Raise(kErrNetwork, error); });
    return kErrNetwork;
  }
  state_ = RoomState::Entering;
  roomId_ = roomId;
  link_.Send({{"t", "enter"},
              {"room", roomId},
              {"user", openId_},
              {"role", role},
              {"appId", appId_},
              {"accountType", accountType_},
              {"appVersion", appVersion_}},
             authBuffer);
  return kSuccess;
}

int Context::ExitRoom() {
  if (state_ == RoomState::Out || state_ == RoomState::Leaving) return kErrNotInRoom;
  state_ = RoomState::Leaving;
  link_.Send({{"t", "exit"}});
  return kSuccess;
}

void Context::RunDeferred() {
  // Events may defer more events; those run in the same pass.
  for (size_t i = 0; i < deferred_.size(); ++i) {
    auto event = std::move(deferred_[i]);
    event();
  }
  deferred_.clear();
}

void Context::Poll(double now) {
  now_ = now;
  RunDeferred();
  if (link_.connected()) {
    std::vector<WireMessage> messages;
    const bool alive = link_.Pump(messages);
    for (const WireMessage& m : messages) Handle(m);
    if (!alive) OnLinkLost();
  }
  ProcessMic();
  messages_->Advance(now);
  RunDeferred();
}

void Context::Handle(const WireMessage& m) {
  const std::string t = m.type();
  const auto& h = m.header;
  if (t == "enterResult") {
    const int32_t code = h.value("code", kErrNetwork);
    state_ = code == kSuccess ? RoomState::In : RoomState::Out;
    members_.clear();
    onEnterRoomComplete.Raise(code, h.value("info", std::string()));
  } else if (t == "exitResult") {
    state_ = RoomState::Out;
    members_.clear();
    decoders_.clear();
    onExitRoomComplete.Raise();
  } else if (t == "endpoints") {
    std::vector<std::string> ids;
    if (h.contains("ids") && h["ids"].is_array())
      for (const auto& id : h["ids"])
        if (id.is_string()) ids.push_back(id.get<std::string>());
    const int32_t event = h.value("event", 0);
    for (const auto& id : ids) {
      if (event == kEventEnter) members_.insert(id);
      if (event == kEventExit) {
        members_.erase(id);
        decoders_.erase(id);
      }
    }
    onEndpointsUpdate.Raise(event, static_cast<int32_t>(ids.size()), ids);
  } else if (t == "audio") {
    ++framesReceived_;
    const std::string from = h.value("from", std::string());
    auto& dec = decoders_[from];
    if (!dec) dec = std::make_unique<OpusFrameDecoder>();
    std::vector<int16_t> pcm = dec->Decode(m.body);
    if (speakerEnabled_ && !paused_ && !pcm.empty()) {
      ApplyVolume(pcm, speakerVolume_);
      speakerLevel_ = LevelOf(pcm);
      speaker_.Write(pcm);
    }
  } else {
    messages_->Handle(m);
  }
}

void Context::OnLinkLost() {
  messages_->FailPending(kErrNetwork);
  members_.clear();
  decoders_.clear();
  if (state_ == RoomState::Out) return;
  state_ = RoomState::Out;
  onRoomDisconnected.Raise(kErrNetwork, "the connection to the voice server was lost");
}

bool Context::AcquireMic() {
  if (micUsers_ == 0) {
    if (!mic_.Open(now_)) return false;
    micPending_.clear();
  }
  ++micUsers_;
  return true;
}

void Context::ReleaseMic() {
  if (micUsers_ > 0 && --micUsers_ == 0) {
    mic_.Close();
    micPending_.clear();
    micLevel_ = 0;
  }
}

void Context::ProcessMic() {
  if (!mic_.isOpen()) return;
  std::vector<int16_t> in = mic_.Take(now_);
  micPending_.insert(micPending_.end(), in.begin(), in.end());
  size_t used = 0;
  for (; micPending_.size() - used >= static_cast<size_t>(kFrameSamples); used += kFrameSamples) {
    std::vector<int16_t> frame(micPending_.begin() + static_cast<std::ptrdiff_t>(used),
                               micPending_.begin() + static_cast<std::ptrdiff_t>(used + kFrameSamples));
    ApplyVolume(frame, micVolume_);
    micLevel_ = LevelOf(frame);
    if (messages_->recording()) messages_->OnMicFrame(frame);
    if (micEnabled_ && !paused_ && state_ == RoomState::In) {
      auto packet = roomEncoder_.Encode(frame);
      if (!packet.empty()) {
        link_.Send({{"t", "audio"}}, packet);
        ++framesSent_;
      }
    }
  }
  micPending_.erase(micPending_.begin(), micPending_.begin() + static_cast<std::ptrdiff_t>(used));
}

}  // namespace platform::voice
