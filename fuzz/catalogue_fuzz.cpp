// Fuzzes the catalogue reader (the cache file, and the decoded CDN and built-in
// catalogues): ReadABConfigData on any bytes, then again with the first result as
// the old catalogue, so that download marks are carried over and written into the
// bytes. Checks what must hold for any data: only safe paths are kept, and every
// entry's tagPos is a byte of the input that holds its flags.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Log.h"
#include "host/res/AssetCaching.h"
#include "host/res/SafeResPath.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

void CheckEntries(const game::ResInfoMap& map, const std::vector<uint8_t>& bytes) {
  for (const auto& info : map) {
    Check(game::IsSafeResPath(info->url));
    Check(map.get(info->url) == info.get());
    Check(info->tagPos >= 8 && static_cast<size_t>(info->tagPos) < bytes.size());
    Check((bytes[static_cast<size_t>(info->tagPos)] & 3) == info->GetNewTag());
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  velmar::Log::SetEchoToStderr(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  auto first = game::AssetCaching::ReadABConfigData(bytes, nullptr);
  Check(bytes == std::vector<uint8_t>(data, data + size));  // without an old catalogue nothing is written
  if (!first) return 0;
  CheckEntries(*first, bytes);

  // The same bytes against what they gave, with every other entry marked downloaded.
  bool mark = false;
  for (const auto& info : *first) info->downloaded = mark = !mark;
  std::vector<uint8_t> again(data, data + size);
  auto second = game::AssetCaching::ReadABConfigData(again, &*first);
  Check(second.has_value() && second->size() == first->size());
  CheckEntries(*second, again);
  for (const auto& info : *second) Check(!first->get(info->url)->downloaded || info->downloaded);
  return 0;
}
