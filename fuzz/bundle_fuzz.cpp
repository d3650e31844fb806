// Fuzzes the bundle file parser and, for inputs that open, loading every
// object of the bundle (each kind's decoder sees its payload).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleFormat.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    velmar::Log::SetEchoToStderr(false);
    return true;
  }();
  (void)quiet;
  std::vector<velmar::BundleEntry> entries;
  (void)velmar::ParseBundleTable({data, size}, entries);
  velmar::Ref<velmar::AssetBundle> bundle =
      velmar::AssetBundle::LoadFromMemory(std::vector<uint8_t>(data, data + size));
  if (bundle.Get()) {
    (void)bundle->GetAllAssetNames();
    (void)bundle->LoadAllAssets();
    bundle->Unload(true);
  }
  return 0;
}
