// Bytes of memory per loaded asset: 2,000 small bundles (a text object of 200-500 bytes each) in a warm cache,
// all loaded through one multi-item request and held, beside the plain way of holding the same content (each
// cache file opened as a bundle and its object loaded). The figure is the heap's bytes in use (every arena and
// the mapped blocks, mallinfo2) after the loads less before, over the bundle count; resident memory (RSS)
// growth is printed beside it. Not a timing: one run, no repetitions.
#include <malloc.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/WarmCache.h"
#include "engine/assets/AssetBundle.h"
#include "engine/core/Log.h"
#include "engine/loop/Player.h"
#include "host/res/Asset.h"
#include "host/res/ResLoader.h"

namespace {

using bench::WarmCache;
constexpr int kBundles = WarmCache::kBundles;

struct Usage {
  double heap = 0;  // bytes in use on the heap
  double rss = 0;   // resident bytes
};

Usage Now() {
  malloc_trim(0);
  const struct mallinfo2 m = mallinfo2();
  Usage u;
  u.heap = double(m.uordblks + m.hblkhd);
  std::ifstream statm("/proc/self/statm");
  double size = 0, resident = 0;
  statm >> size >> resident;
  u.rss = resident * 4096.0;
  return u;
}

void Print(const char* what, const Usage& before, const Usage& after, const Usage* base) {
  const double heap = (after.heap - before.heap) / kBundles, rss = (after.rss - before.rss) / kBundles;
  std::printf("%-34s %9.0f bytes/asset heap  %9.0f bytes/asset resident", what, heap, rss);
  if (base) std::printf("  ratio to plain %.2f", heap / ((base[1].heap - base[0].heap) / kBundles));
  std::printf("\n");
}

}  // namespace

int main() {
  velmar::Log::SetEchoToStderr(false);
  WarmCache cache;

  // The plain way first, so that the loader's figures are not helped by memory the plain loop freed.
  Usage plain[2];
  {
    plain[0] = Now();
    std::vector<velmar::Ref<velmar::AssetBundle>> opened;
    std::vector<velmar::Ref<velmar::VelmarObject>> objects;
    opened.reserve(kBundles);
    objects.reserve(kBundles);
    for (int i = 0; i < kBundles; ++i) {
      const std::string path = WarmCache::PathOf(i);
      velmar::Ref<velmar::AssetBundle> bundle = velmar::AssetBundle::LoadFromFile((cache.dir / "cache" / path).string());
      if (!bundle) bench::Fail("bench_memory", "a bundle did not open");
      auto object = bundle->LoadAsset(std::string(game::Asset::kObjectPrefix) + path);
      if (!object) bench::Fail("bench_memory", "an object did not load");
      objects.push_back(std::move(object));
      opened.push_back(std::move(bundle));
    }
    plain[1] = Now();
    objects.clear();
    for (auto& b : opened) b->Unload(true);
  }

  cache.StartLoader();

  const Usage before = Now();
  auto request = game::ResLoader::CreateAssetsRequest(game::AssetPriority::High3, &cache.paths);
  bool done = false;
  game::ResLoader::BeginAssetRequest(request, [&](game::AssetRequest& r) {
    done = true;
    if (r.error()) bench::Fail("bench_memory", "the request failed");
  });
  while (!done) velmar::Player::Step(0.02);
  const Usage after = Now();

  std::printf("%d small bundles loaded and held\n", kBundles);
  Print("plain: bundle + object per file", plain[0], plain[1], nullptr);
  Print("loader: one multi-item request", before, after, plain);

  request = nullptr;
  cache.StopLoader();
  return 0;
}
