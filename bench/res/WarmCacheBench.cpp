// 2,000 small bundles loaded from a warm cache through the loader: one
// multi-item request, and one single-item request per bundle spread over the
// twelve lanes, each driven by the frame loop on the virtual clock. Beside
// them, the plain way: open each cache file and load its object in a loop.
// Prints bundles per second and the loader / plain ratios.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/support/MedianTimes.h"
#include "bench/support/WarmCache.h"
#include "engine/assets/AssetBundle.h"
#include "engine/core/Log.h"
#include "engine/loop/Player.h"
#include "host/res/ResLoader.h"

namespace {

using bench::WarmCache;
constexpr int kBundles = WarmCache::kBundles;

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
      const std::string path = WarmCache::PathOf(i);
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
  W().StartLoader();  // lay out the cache before anything is timed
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
  W().StopLoader();
  benchmark::Shutdown();
  return 0;
}
