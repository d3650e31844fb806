// SdkMessage: reading and dispatching one platform SDK message, a JSON object
// text with an unquoted decimal "msgtype" member. The boot component's
// onSdkMessage is Dispatch followed, for DESTROY, by its own teardown.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace game {

class SdkMessage {
 public:
  /// The digits of the first `"msgtype"\s*:\s*(\d+)` in `msg` as an int32; 0
  /// when there is no such member, it is quoted, or the digits do not fit an int32.
  /// Never throws: the text comes from outside.
  [[nodiscard]] static int32_t GetMsgType(std::string_view msg) noexcept;

  /// Hands `msgJson` to SystemSDK.onMessage (after the log line "Send to ts")
  /// and then to SystemSDK.onCsMessage with its type, each if set. Returns true
  /// when the message is of type DESTROY: the caller then runs the teardown.
  [[nodiscard]] static bool Dispatch(const std::string& msgJson);
};

}  // namespace game
