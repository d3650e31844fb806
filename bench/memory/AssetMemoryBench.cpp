// Bytes of memory per loaded asset: 2,000 small bundles (a text object of 200-500 bytes each) in a warm cache,
// all loaded through one multi-item request and held, beside the plain way of holding the same content (each
// cache file opened as a bundle and its object loaded). The figure is the heap's bytes in use (every arena and
// the mapped blocks, mallinfo2) after the loads less before, over the bundle count; resident memory (RSS)
// growth is printed beside it. Not a timing: one run, no repetitions.
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleWriter.h"
#include "engine/core/Log.h"
#include "engine/loop/Player.h"
#include "engine/scene/SceneObject.h"
#include "host/res/Asset.h"
#include "host/res/AssetCaching.h"
#include "host/res/AssetWriterThread.h"
#include "host/res/ResLoader.h"
#include "tests/host/res/CatalogueBytes.h"
#include "tests/support/TempDir.h"

namespace {

constexpr int kBundles = 2000;

std::string PathOf(int i) {
  char name[32];
  std::snprintf(name, sizeof name, "bench/b%04d.ab", i);
  return name;
}

[[noreturn]] void Fail(const char* why) {
  std::fprintf(stderr, "bench_memory: %s\n", why);
  std::exit(1);
}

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
  testkit::TempDir dir;
  std::vector<game::testing::EntrySpec> entries;
  std::vector<std::optional<std::string>> paths;
  for (int i = 0; i < kBundles; ++i) {
    const std::string path = PathOf(i);
    velmar::BundleWriter w;
    const std::string text(200 + i % 300, static_cast<char>('a' + i % 26));
    if (!w.AddText(std::string(game::Asset::kObjectPrefix) + path, "TextAsset", text)) Fail("bad bundle object");
    const std::vector<uint8_t> file = w.Finish();
    dir.Write("cache/" + path, std::string_view(reinterpret_cast<const char*>(file.data()), file.size()));
    entries.push_back(
        {path, "h" + std::to_string(i), static_cast<int32_t>(file.size()), game::ResInfo::kTagDownloaded, {}});
    paths.emplace_back(path);
  }
  const std::vector<uint8_t> catalogue = game::testing::CatalogueBytes::Catalogue(entries);
  dir.Write("cache/assetbundleconfiglist.ab",
            std::string_view(reinterpret_cast<const char*>(catalogue.data()), catalogue.size()));
  std::filesystem::create_directories(dir / "buildin");

  // The plain way first, so that the loader's figures are not helped by memory the plain loop freed.
  Usage plain[2];
  {
    plain[0] = Now();
    std::vector<velmar::Ref<velmar::AssetBundle>> opened;
    std::vector<velmar::Ref<velmar::VelmarObject>> objects;
    opened.reserve(kBundles);
    objects.reserve(kBundles);
    for (int i = 0; i < kBundles; ++i) {
      const std::string path = PathOf(i);
      velmar::Ref<velmar::AssetBundle> bundle = velmar::AssetBundle::LoadFromFile((dir / "cache" / path).string());
      if (!bundle) Fail("a bundle did not open");
      auto object = bundle->LoadAsset(std::string(game::Asset::kObjectPrefix) + path);
      if (!object) Fail("an object did not load");
      objects.push_back(std::move(object));
      opened.push_back(std::move(bundle));
    }
    plain[1] = Now();
    objects.clear();
    for (auto& b : opened) b->Unload(true);
  }

  game::AssetCaching::SetPersistentDataPath(dir / "cache");
  game::AssetCaching::SetStreamingAssetsPath(dir / "buildin");
  velmar::Player::Reset();
  game::AssetWriterThread::Init();
  velmar::Ref<velmar::SceneObject> loaderObject = velmar::SceneObject::Create("loader");
  (void)loaderObject->AddComponent<game::ResLoader>();
  bool loaded = false;
  game::ResLoader::LoadConfig(true, [&](const std::optional<std::string>& e) { loaded = !e; }, nullptr);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!loaded && std::chrono::steady_clock::now() < end) velmar::Player::Step(0.02);
  if (!loaded) Fail("the catalogue did not load");

  const Usage before = Now();
  auto request = game::ResLoader::CreateAssetsRequest(game::AssetPriority::High3, &paths);
  bool done = false;
  game::ResLoader::BeginAssetRequest(request, [&](game::AssetRequest& r) {
    done = true;
    if (r.error()) Fail("the request failed");
  });
  while (!done) velmar::Player::Step(0.02);
  const Usage after = Now();

  std::printf("%d small bundles loaded and held\n", kBundles);
  Print("plain: bundle + object per file", plain[0], plain[1], nullptr);
  Print("loader: one multi-item request", before, after, plain);

  request = nullptr;
  game::ResLoader::ResetForTests();
  loaderObject = nullptr;
  game::AssetWriterThread::ResetForTests();
  return 0;
}
