/*
 * Forwards each call unchanged to the process-wide platform::voice::Context. SdkContext keeps no
 * state of its own, so calls made through it act on the same room and application info as direct
 * users of that context.
 */
#include "host/voice/IKeloContext.h"

#include "platform/voice/VoiceContext.h"

namespace game {

namespace {

class SdkContext final : public IKeloContext {
 public:
  int32_t SetAppInfo(const std::string& appId, const std::string& accountType, const std::string& openId) override {
    return Sdk().SetAppInfo(appId, accountType, openId);
  }
  std::string GetVersion() override { return Sdk().GetVersion(); }
  void SetAppVersion(const std::string& version) override { Sdk().SetAppVersion(version); }
  bool IsRoomEntered() override { return Sdk().IsRoomEntered(); }
  int32_t EnterRoom(int32_t roomId, const std::string& role, const std::vector<uint8_t>& authBuffer) override {
    return Sdk().EnterRoom(roomId, role, authBuffer);
  }
  int32_t ExitRoom() override { return Sdk().ExitRoom(); }

 private:
  static platform::voice::Context& Sdk() { return platform::voice::Context::Instance(); }
};

}  // namespace

velmar::Ref<IKeloContext> IKeloContext::GetContext() {
  // A function-local static: made on the first call, even with several threads racing, then shared
  // by every caller.
  static const velmar::Ref<IKeloContext> context = velmar::MakeRef<SdkContext>();
  return context;
}

}  // namespace game
