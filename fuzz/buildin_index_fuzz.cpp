// Fuzzes the reader of the built-in index "buildin.bytes" (count, then path and
// hash strings). Checks what must hold for any data: every path kept is safe and
// valid UTF-8, and no more entries are kept than the count names.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "host/res/BuildinAssetManager.h"
#include "host/res/SafeResPath.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  velmar::Log::SetEchoToStderr(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  game::BuildinAssetManager::Index index;
  auto error = game::BuildinAssetManager::ParseIndex(bytes, index);
  if (error) Check(!error->empty());
  if (!error && size >= 4) {
    const auto count =
        static_cast<int32_t>(data[0] | data[1] << 8 | data[2] << 16 | static_cast<uint32_t>(data[3]) << 24);
    Check(index.size() <= static_cast<size_t>(count));
  }
  for (const auto& [path, hash] : index) {
    Check(game::IsSafeResPath(path));
    Check(velmar::IsValidUtf8(path) && velmar::IsValidUtf8(hash));
  }
  return 0;
}
