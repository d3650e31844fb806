// SdkMsgType: the numeric SDK message types ("msgtype") the host itself knows.
// Every other type belongs to the scripts.
#pragma once

#include <cstdint>

namespace game {

struct SdkMsgType {
  /// The SDK finished initialising; no host handling.
  static constexpr int32_t INITSDK = 1;
  /// The SDK reports a version update; no host handling.
  static constexpr int32_t VERSIONUPDATE = 7;
  /// The platform tears the game down: the boot component runs its teardown after both handlers ran.
  static constexpr int32_t DESTROY = 13;
};

}  // namespace game
