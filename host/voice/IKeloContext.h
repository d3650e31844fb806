// IKeloContext: the voice chat SDK's context as a host object — set the
// application info, enter and leave rooms, the SDK version. The scripts see
// the class (registered last of the voice classes) but none of its members;
// they go through IKeloVoiceEngine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Type.h"

namespace game {

class IKeloContext : public velmar::VelmarObject {
  VELMAR_OBJECT(IKeloContext, velmar::VelmarObject)

 public:
  /// The context of the process's voice SDK.
  static velmar::Ref<IKeloContext> GetContext();

  virtual int32_t SetAppInfo(const std::string& appId, const std::string& accountType, const std::string& openId) = 0;
  [[nodiscard]] virtual std::string GetVersion() = 0;
  virtual void SetAppVersion(const std::string& version) = 0;
  [[nodiscard]] virtual bool IsRoomEntered() = 0;
  virtual int32_t EnterRoom(int32_t roomId, const std::string& role, const std::vector<uint8_t>& authBuffer) = 0;
  virtual int32_t ExitRoom() = 0;
};

}  // namespace game
