// 2,000 small bundles loaded from a warm cache through the loader: one
// multi-item request, and one single-item request per bundle spread over the
// twelve lanes, each driven by the frame loop on the virtual clock. Beside
// them, the plain way: open each cache file and load its object in a loop.
// Prints bundles per second and the loader / plain ratios.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bench/support/MedianTimes.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleWriter.h"
#include "engine/core/Log.h"
#include "engine/loop/Player.h"
#include "engine/scene/SceneObject.h"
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
  std::fprintf(stderr, "bench_res_warm: %s\n", why);
  std::exit(1);
}

// The cache folder with every bundle downloaded and its catalogue, and a loader.
struct WarmCache {
  testkit::TempDir dir;
  std::vector<std::optional<std::string>> paths;
  velmar::Ref<velmar::SceneObject> loaderObject;

  WarmCache() {
    std::vector<game::testing::EntrySpec> entries;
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
    game::AssetCaching::SetPersistentDataPath(dir / "cache");
    game::AssetCaching::SetStreamingAssetsPath(dir / "buildin");
    velmar::Player::Reset();
    game::AssetWriterThread::Init();
    loaderObject = velmar::SceneObject::Create("loader");
    (void)loaderObject->AddComponent<game::ResLoader>();
    bool loaded = false;
    game::ResLoader::LoadConfig(
        true, [&](const std::optional<std::string>& e) { loaded = !e; }, nullptr);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!loaded && std::chrono::steady_clock::now() < end) velmar::Player::Step(0.02);
    if (!loaded) Fail("the catalogue did not load");
    if (game::ResLoader::assetbundlePathDictionary->size() != kBundles) Fail("the catalogue lacks bundles");
  }

  // Every asset dropped, so the next run loads all of them again from the files.
  static void Forget() {
    game::ResLoader::ClearAll(false, true);
    while (game::ResLoader::isCleaning()) velmar::Player::Step(0.02);
  }
};

WarmCache& W() {
  static WarmCache w;
  return w;
}

void BM_Loader_OneMultiRequest(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    WarmCache::Forget();
    state.ResumeTiming();
    auto request = game::ResLoader::CreateAssetsRequest(game::AssetPriority::High3, &W().paths);
    bool done = false;
    game::ResLoader::BeginAssetRequest(request, [&](game::AssetRequest& r) {
      done = true;
      if (r.error()) std::fprintf(stderr, "load failed: %s\n", r.error()->c_str());
    });
    while (!done) velmar::Player::Step(0.02);
  }
  state.SetItemsProcessed(state.iterations() * kBundles);
}

void BM_Loader_RequestPerBundle(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    WarmCache::Forget();
    state.ResumeTiming();
    int done = 0;
    for (int i = 0; i < kBundles; ++i) {
      const auto lane = static_cast<game::AssetPriority>(i % game::ResLoader::maxQueueCount);
      game::ResLoader::BeginAssetRequest(game::ResLoader::CreateAssetRequest(lane, W().paths[i]),
                                         [&](game::AssetRequest&) { ++done; });
    }
    while (done < kBundles) velmar::Player::Step(0.02);
  }
  state.SetItemsProcessed(state.iterations() * kBundles);
}

void BM_Plain_OpenAndLoad(benchmark::State& state) {
  const std::filesystem::path cache = W().dir / "cache";
  for (auto _ : state) {
    std::vector<velmar::Ref<velmar::AssetBundle>> opened;
    opened.reserve(kBundles);
    for (int i = 0; i < kBundles; ++i) {
      const std::string path = PathOf(i);
      velmar::Ref<velmar::AssetBundle> bundle = velmar::AssetBundle::LoadFromFile((cache / path).string());
      if (!bundle || !bundle->LoadAsset(std::string(game::Asset::kObjectPrefix) + path)) std::abort();
      opened.push_back(std::move(bundle));
    }
    for (auto& b : opened) b->Unload(true);
  }
  state.SetItemsProcessed(state.iterations() * kBundles);
}

BENCHMARK(BM_Loader_OneMultiRequest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Loader_RequestPerBundle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Plain_OpenAndLoad)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  velmar::Log::SetEchoToStderr(false);
  benchmark::Initialize(&argc, argv);
  (void)W();  // lay out the cache before anything is timed
  benchsupport::MedianTimes reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto base = reporter.times.find("BM_Plain_OpenAndLoad");
  std::printf("\n%d bundles from a warm cache\n", kBundles);
  for (const auto& [name, ms] : reporter.times) {
    std::printf("%-28s %9.2f ms  %7.1f us/bundle  %9.0f bundles/s", name.c_str() + 3, ms, ms * 1000.0 / kBundles,
                kBundles / (ms / 1000.0));
    if (base != reporter.times.end() && name != base->first) std::printf("  ratio to plain %.2f", ms / base->second);
    std::printf("\n");
  }
  game::ResLoader::ResetForTests();
  W().loaderObject = nullptr;
  game::AssetWriterThread::ResetForTests();
  benchmark::Shutdown();
  return 0;
}
