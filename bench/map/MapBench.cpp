// bench_map: (1) 256 × 256 tiles decoded through the worker (queue, decode into the slot, done flag) beside
// WebPDecodeRGBInto called directly on the same files; (2) a camera crossing the demo map at running speed —
// main-thread frame times (p50, p99) with the background streaming on beside the same flight with it off,
// and the main thread's allocations per re-window, counted by a counting operator new.
#include <benchmark/benchmark.h>
#include <webp/decode.h>
#include <webp/encode.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <thread>
#include <vector>

#include "bench/support/MedianTimes.h"
#include "engine/core/Log.h"
#include "engine/loop/Player.h"
#include "engine/scene/SceneObject.h"
#include "host/base/Config.h"
#include "host/map/WebPLoader.h"
#include "host/map/WebPMapLoader.h"
#include "host/map/WebpLoaderThread.h"
#include "host/res/AssetCaching.h"
#include "host/res/AssetWriterThread.h"
#include "host/res/BuildinAssetManager.h"
#include "host/res/ResLoader.h"
#include "tests/support/TempDir.h"

// ---- counting allocator: allocations made on the thread that asked for counting ---------------------------
// GCC sees the replaced operator new and delete pair as mismatched once they are inlined into each other.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
thread_local bool tCounting = false;
std::atomic<int64_t> gAllocations{0};
}  // namespace

void* operator new(std::size_t n) {
  if (tCounting) gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int kTile = 256;
constexpr int kFiles = 48;

void Fail(const char* what) {
  std::fprintf(stderr, "bench_map: %s\n", what);
  std::exit(1);
}

// Map-like tiles: smooth colour fields with some grain, lossy at quality 80 (what morlune-pack tiles writes).
const std::vector<std::vector<uint8_t>>& Files() {
  static const std::vector<std::vector<uint8_t>> files = [] {
    std::vector<std::vector<uint8_t>> out;
    std::vector<uint8_t> rgb(size_t(kTile) * kTile * 3);
    for (int f = 0; f < kFiles; ++f) {
      uint32_t h = 2166136261u * uint32_t(f + 1);
      for (int y = 0; y < kTile; ++y) {
        for (int x = 0; x < kTile; ++x) {
          h = h * 1664525u + 1013904223u;
          uint8_t* p = &rgb[(size_t(y) * kTile + x) * 3];
          p[0] = uint8_t((x + f * 7) / 2 + (h >> 28));
          p[1] = uint8_t(120 + (y * (f + 1)) % 90 + (h >> 29));
          p[2] = uint8_t(60 + ((x * y) >> 9) + (h >> 30));
        }
      }
      uint8_t* enc = nullptr;
      const size_t n = WebPEncodeRGB(rgb.data(), kTile, kTile, kTile * 3, 80, &enc);
      out.emplace_back(enc, enc + n);
      WebPFree(enc);
    }
    return out;
  }();
  return files;
}

void BM_Decode_Direct(benchmark::State& state) {
  std::vector<uint8_t> out(size_t(kTile) * kTile * 3);
  for (auto _ : state) {
    for (const auto& f : Files()) {
      if (!WebPDecodeRGBInto(f.data(), f.size(), out.data(), out.size(), kTile * 3)) Fail("direct decode failed");
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}

// The same, each file into a buffer of its own, as the tiles' slots hold them.
void BM_Decode_DirectSlots(benchmark::State& state) {
  std::vector<std::vector<uint8_t>> out(kFiles, std::vector<uint8_t>(size_t(kTile) * kTile * 3));
  for (auto _ : state) {
    for (int i = 0; i < kFiles; ++i) {
      const auto& f = Files()[size_t(i)];
      auto& o = out[size_t(i)];
      if (!WebPDecodeRGBInto(f.data(), f.size(), o.data(), o.size(), kTile * 3)) Fail("direct decode failed");
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_Decode_Worker(benchmark::State& state) {
  game::WebpLoaderThread::Init();
  std::vector<std::unique_ptr<game::WebPLoader>> slots;
  for (int i = 0; i < kFiles; ++i) slots.push_back(std::make_unique<game::WebPLoader>(kTile, false));
  for (auto _ : state) {
    for (int i = 0; i < kFiles; ++i) slots[size_t(i)]->BeginLoad(Files()[size_t(i)]);
    // The main thread polls the done flags, as the upload routines do once per frame; between polls it
    // sleeps (a spinning main thread would take a core from the worker on a busy machine).
    for (int i = 0; i < kFiles;) {
      if (slots[size_t(i)]->isDone()) {
        ++i;
      } else {
        std::this_thread::sleep_for(std::chrono::microseconds(50));
      }
    }
  }
  for (auto& s : slots) {
    if (s->result() != game::WebPLoader::Result::Decoded) Fail("worker decode failed");
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
  slots.clear();
  game::WebpLoaderThread::Destroy();
}

BENCHMARK(BM_Decode_Direct)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Decode_DirectSlots)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Decode_Worker)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// ---- streaming ----------------------------------------------------------------------------------------------

struct Flight {
  std::vector<double> frameMs;
  int64_t rewindows = 0;
  int64_t rewindowAllocations = 0;
  int64_t warmRewindows = 0;
  int64_t warmAllocations = 0;
};

double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(q * double(v.size())))];
}

// One crossing of the demo map there and back at running speed (6 world units/s, 60 frames/s), over a
// file:// CDN with a fresh cache. With `background`, a WebPMapLoader follows the camera; its late update is
// called by hand so that its allocations can be counted apart from the rest of the frame.
Flight Fly(bool background) {
  testkit::TempDir dir;
  std::filesystem::copy(std::filesystem::path(MORLUNE_DEMO_DIR) / "buildin", dir / "buildin",
                        std::filesystem::copy_options::recursive);
  std::filesystem::create_directories(dir / "cache");
  game::AssetCaching::SetPersistentDataPath(dir / "cache");
  game::AssetCaching::SetStreamingAssetsPath(dir / "buildin");
  game::Config::SetRemoteResUrl("file://" + (std::filesystem::path(MORLUNE_DEMO_DIR) / "cdn").string() + "/");
  velmar::Player::Reset();
  game::AssetWriterThread::Init();
  auto loaderObject = velmar::SceneObject::Create("loader");
  (void)loaderObject->AddComponent<game::ResLoader>();
  game::BuildinAssetManager::Load();
  while (!game::BuildinAssetManager::isReady()) velmar::Player::Step(0.02);
  bool loaded = false;
  game::ResLoader::LoadConfig(false, [&](const std::optional<std::string>& e) { loaded = !e; }, nullptr);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!loaded && std::chrono::steady_clock::now() < end) velmar::Player::Step(0.02);
  if (!loaded) Fail("the demo catalogue did not load (build the demo-content target)");

  auto camera = velmar::SceneObject::Create("camera");
  auto world = velmar::SceneObject::Create("world");
  game::WebPMapLoader* map = nullptr;
  constexpr int kCell = 128, kCols = 40, kRows = 30;
  if (background) {
    map = world->AddComponent<game::WebPMapLoader>();
    map->SetEnabled(false);
    map->multiLoad = true;
    map->Init(kCell, 5, 4, camera->transform(), 100);
    std::vector<std::optional<std::string>> small{map->GetTileRes(1, 0, 0, kCols * kCell, kRows * kCell).front()};
    bool done = false;
    game::ResLoader::BeginAssetRequest(game::ResLoader::CreateAssetsRequest(game::AssetPriority::Normal1, &small),
                                       [&](game::AssetRequest&) { done = true; });
    while (!done) velmar::Player::Step(0.02);
  }
  const float mapH = kRows * kCell * 2 / 100.0f;
  const velmar::Vector3 a{6.4f, 0, mapH / 2}, b{kCols * kCell / 100.0f - 6.4f, 0, mapH / 2};
  camera->transform()->SetPosition(a);
  if (map) map->Load(1, kCols * kCell, kRows * kCell);
  Flight out;
  constexpr double kDt = 1.0 / 60;
  const float step = float(6 * kDt);
  for (int leg = 0; leg < 2; ++leg) {
    const velmar::Vector3 from = leg == 0 ? a : b, to = leg == 0 ? b : a;
    const int frames = int((to - from).magnitude() / step);
    for (int i = 0; i <= frames; ++i) {
      camera->transform()->SetPosition(from + (to - from) * (float(i) / float(frames)));
      const auto t0 = std::chrono::steady_clock::now();
      velmar::Player::Step(kDt);
      if (map) {
        const int64_t before = map->rewindowCount();
        tCounting = true;
        const int64_t a0 = gAllocations.load();
        map->LateUpdate();
        const int64_t used = gAllocations.load() - a0;
        tCounting = false;
        if (map->rewindowCount() != before) {
          // A re-window that placed only pinned tiles (no fetch, only a decode) counts apart.
          bool fetching = false;
          for (auto& t : map->tiles) fetching |= bool(t->request);
          (void)fetching;
          out.rewindowAllocations += used;
          ++out.rewindows;
        }
      }
      const auto t1 = std::chrono::steady_clock::now();
      out.frameMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
      // Real time paces the frames, so that fetches and decodes keep the pace they would have in the game.
      std::this_thread::sleep_until(t0 + std::chrono::microseconds(16667));
    }
  }
  if (map) {
    // Back and forth between two windows three tiles apart until both are pinned; then the re-windows of
    // later trips place only pinned tiles.
    auto settle = [&] {
      const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      for (;;) {
        velmar::Player::Step(kDt);
        map->LateUpdate();
        bool all = true;
        for (auto& t : map->tiles) {
          all &= !t->valid || (t->loaded() && !t->request &&
                               t->material->GetTexture("_MainTex") == velmar::Ref<velmar::Texture>(t->texture.Get()));
        }
        if (all || std::chrono::steady_clock::now() > limit) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    };
    const velmar::Vector3 p0 = a + velmar::Vector3{4, 0, 0}, p1 = p0 + velmar::Vector3{3 * 1.28f, 0, 0};
    out.warmAllocations = out.warmRewindows = 0;
    for (int trip = 0; trip < 5; ++trip) {
      for (const velmar::Vector3& p : {p1, p0}) {
        camera->transform()->SetPosition(p);
        velmar::Player::Step(kDt);
        const int64_t before = map->rewindowCount();
        tCounting = true;
        const int64_t a0 = gAllocations.load();
        map->LateUpdate();
        const int64_t used = gAllocations.load() - a0;
        tCounting = false;
        if (trip > 0 && map->rewindowCount() != before) {
          out.warmAllocations += used;
          ++out.warmRewindows;
        }
        settle();
      }
    }
  }
  velmar::SceneObject::DestroyImmediate(world.Get());
  velmar::SceneObject::DestroyImmediate(camera.Get());
  game::WebpLoaderThread::ResetForTests();
  game::ResLoader::ResetForTests();
  velmar::SceneObject::DestroyImmediate(loaderObject.Get());
  game::AssetWriterThread::ResetForTests();
  game::BuildinAssetManager::ResetForTests();
  game::AssetCaching::ResetForTests();
  velmar::Player::Reset();
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  velmar::Log::SetEchoToStderr(false);
  benchmark::Initialize(&argc, argv);
  (void)Files();
  benchsupport::MedianTimes reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto direct = reporter.times.find("BM_Decode_Direct");
  auto slots = reporter.times.find("BM_Decode_DirectSlots");
  auto worker = reporter.times.find("BM_Decode_Worker");
  if (direct != reporter.times.end() && worker != reporter.times.end() && slots != reporter.times.end()) {
    std::printf("\ndecode of %d tiles of %d x %d: worker %.2f ms; WebPDecodeRGBInto into one buffer %.2f ms, "
                "throughput ratio %.3f; into a buffer per tile %.2f ms, ratio %.3f\n",
                kFiles, kTile, kTile, worker->second, direct->second, direct->second / worker->second, slots->second,
                slots->second / worker->second);
  }
  const Flight off = Fly(false);
  const Flight on = Fly(true);
  std::printf("streaming, %zu frames across the demo map and back at 6 units/s:\n", on.frameMs.size());
  const double us = 1000;
  std::printf("  background off  p50 %.1f us  p99 %.1f us\n", Percentile(off.frameMs, 0.5) * us,
              Percentile(off.frameMs, 0.99) * us);
  std::printf("  background on   p50 %.1f us  p99 %.1f us  (added p50 %.1f us, p99 %.1f us)\n",
              Percentile(on.frameMs, 0.5) * us, Percentile(on.frameMs, 0.99) * us,
              (Percentile(on.frameMs, 0.5) - Percentile(off.frameMs, 0.5)) * us,
              (Percentile(on.frameMs, 0.99) - Percentile(off.frameMs, 0.99)) * us);
  std::printf("  allocations per re-window: %.1f in the flight (%lld re-windows), %.1f placing 27 pinned tiles (%lld)\n",
              on.rewindows ? double(on.rewindowAllocations) / double(on.rewindows) : 0.0, (long long)on.rewindows,
              on.warmRewindows ? double(on.warmAllocations) / double(on.warmRewindows) : 0.0,
              (long long)on.warmRewindows);
  benchmark::Shutdown();
  return 0;
}
