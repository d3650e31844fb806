// Fuzzes the catalogue diff merge: ReadABConfigDataWithDiff of any bytes onto a
// small fixed catalogue, stored in a cache folder in memory (/dev/shm when there
// is one, so the crash-safe store costs no disk). Checks what must hold for any
// data: a failed merge leaves the catalogue as it was; a merged one is exactly
// what the cache file holds, with every tagPos on its flag byte.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "host/res/AssetCaching.h"
#include "host/res/SafeResPath.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

void Int32(std::vector<uint8_t>& b, int32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}
void String(std::vector<uint8_t>& b, std::string_view s) {
  b.push_back(static_cast<uint8_t>(s.size()));
  b.push_back(static_cast<uint8_t>(s.size() >> 8));
  b.insert(b.end(), s.begin(), s.end());
}

// A catalogue whose paths a fuzzer finds in a few steps from the seed diffs.
std::vector<uint8_t> FixedCatalogue() {
  std::vector<uint8_t> b;
  Int32(b, 2);
  Int32(b, 4);
  const char* paths[] = {"a.ab", "b.ab", "ui/c.ab", "d.ab"};
  for (int i = 0; i < 4; ++i) {
    String(b, paths[i]);
    String(b, "h");
    Int32(b, i);
    b.push_back(static_cast<uint8_t>(i));  // flags 0–3
    b.push_back(i == 2 ? 1 : 0);
    if (i == 2) String(b, "a.ab");
  }
  return b;
}

std::filesystem::path Folder() {
  std::filesystem::path base = std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                                         : std::filesystem::temp_directory_path();
  return base / ("morlune-diff-fuzz-" + std::to_string(::getpid()));
}

std::vector<uint8_t> ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

const game::ResInfoMap& Catalogue() {
  static const game::ResInfoMap map = [] {
    std::vector<uint8_t> bytes = FixedCatalogue();
    return *game::AssetCaching::ReadABConfigData(bytes, nullptr);
  }();
  return map;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  velmar::Log::SetEchoToStderr(false);
  std::filesystem::create_directories(Folder());
  game::AssetCaching::SetPersistentDataPath(Folder());
  std::atexit([] {
    game::AssetCaching::ResetForTests();
    std::error_code ec;
    std::filesystem::remove_all(Folder(), ec);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::optional<game::ResInfoMap> catalogue = Catalogue();  // entries shared with the fixed one, as in the host
  auto error = game::AssetCaching::ReadABConfigDataWithDiff(catalogue, std::span<const uint8_t>(data, size));
  Check(catalogue.has_value());
  if (error) {
    Check(error->starts_with("merge error:"));
    Check(catalogue->size() == Catalogue().size());
    for (const auto& info : Catalogue()) Check(catalogue->find(info->url) == Catalogue().find(info->url));
    return 0;
  }
  const std::vector<uint8_t> stored = ReadAll(Folder() / game::AssetCaching::kConfigFileName);
  std::vector<uint8_t> copy = stored;
  auto reread = game::AssetCaching::ReadABConfigData(copy, nullptr);
  Check(reread.has_value() && reread->size() == catalogue->size());
  for (const auto& info : *catalogue) {
    Check(game::IsSafeResPath(info->url));
    Check(static_cast<size_t>(info->tagPos) < stored.size());
    Check((stored[static_cast<size_t>(info->tagPos)] & 3) == info->GetNewTag());
    const game::ResInfo* back = reread->get(info->url);
    Check(back && game::ResInfo::IsSame(*info, *back));
  }
  return 0;
}
