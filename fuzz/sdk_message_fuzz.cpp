// Fuzzes the texts the platform side and the CDN hand the host about the SDK and the installer: the type of
// an SDK message (the first unquoted "msgtype" member) and the installer version file "apkinfo.json".
// Checks what must hold for any text: a message type is never negative and, when not 0, its digits are in
// the text; the version file is read or refused with ApkInfoError, never anything else.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/boot/ApkInfo.h"
#include "host/boot/SdkMessage.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const int32_t type = game::SdkMessage::GetMsgType(text);
  Check(type >= 0);
  if (type != 0) Check(text.find(std::to_string(type)) != std::string_view::npos);
  try {
    const game::ApkInfo info = game::ApkInfo::Parse(text);
    Check(size <= game::ApkInfo::kMaxBytes);
    (void)info;
  } catch (const game::ApkInfoError&) {
  }
  return 0;
}
