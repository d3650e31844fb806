#include "host/boot/SdkMessage.h"

#include <limits>

#include "host/base/Log.h"
#include "host/boot/SdkMsgType.h"
#include "host/boot/SystemSDK.h"

namespace game {

namespace {

constexpr std::string_view kKey = "\"msgtype\"";

constexpr bool IsSpace(char c) noexcept {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
constexpr bool IsDigit(char c) noexcept { return c >= '0' && c <= '9'; }

}  // namespace

int32_t SdkMessage::GetMsgType(std::string_view msg) noexcept {
  // A linear scan with the meaning of the pattern "msgtype"\s*:\s*(\d+), first
  // match wins. Written out by hand: a backtracking regex engine recurses per
  // character and a long hostile message could exhaust the stack.
  for (size_t at = msg.find(kKey); at != std::string_view::npos; at = msg.find(kKey, at + 1)) {
    size_t i = at + kKey.size();
    while (i < msg.size() && IsSpace(msg[i])) ++i;
    if (i >= msg.size() || msg[i] != ':') continue;
    ++i;
    while (i < msg.size() && IsSpace(msg[i])) ++i;
    if (i >= msg.size() || !IsDigit(msg[i])) continue;
    int64_t value = 0;
    for (; i < msg.size() && IsDigit(msg[i]); ++i) {
      value = value * 10 + (msg[i] - '0');
      if (value > std::numeric_limits<int32_t>::max()) return 0;  // matched, but not an int32
    }
    return static_cast<int32_t>(value);
  }
  return 0;
}

bool SdkMessage::Dispatch(const std::string& msgJson) {
  const int32_t type = GetMsgType(msgJson);
  // Copies: a handler may replace or clear the callbacks while it runs.
  if (auto onMessage = SystemSDK::onMessage) {
    Log::log("Send to ts");
    onMessage(msgJson);
  }
  if (auto onCsMessage = SystemSDK::onCsMessage) onCsMessage(type, msgJson);
  return type == SdkMsgType::DESTROY;
}

}  // namespace game
