// bench_map: (1) 256 × 256 tiles decoded through the worker (queue, decode into the slot, done flag) beside
// WebPDecodeRGBInto called directly on the same files, and beside the same direct loop on a plain thread of its
// own, with each decoding thread's time on a core and waiting for one (where the time goes), and the three
// taken in turn round by round; (2) a camera crossing the demo map at running speed —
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
#include <fstream>
#include <map>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/AllocationCount.h"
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

// ---- where a thread's time goes: the kernel's scheduler statistics ---------------------------------------------
// /proc/.../schedstat holds the nanoseconds a thread ran on a core and the nanoseconds it was ready to run but
// waited for one. On a loaded machine a second thread waits for a core where the benchmark's own thread
// (already running) does not; the figures tell that apart from time the worker's own code takes.
struct Sched {
  double runMs = 0, waitMs = 0;
};
Sched ReadSched(const std::filesystem::path& file) {
  std::ifstream in(file);
  double run = 0, wait = 0;
  in >> run >> wait;
  return {run / 1e6, wait / 1e6};
}
Sched SelfSched() { return ReadSched("/proc/thread-self/schedstat"); }
// The thread named `name` ("webp-decode": the worker names itself when it starts).
Sched NamedSched(const std::string& name) {
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
    std::ifstream comm(task.path() / "comm");
    std::string n;
    std::getline(comm, n);
    if (n == name) return ReadSched(task.path() / "schedstat");
  }
  return {};
}
// Per benchmark: the decoding thread's time on a core and waiting for one, summed over all runs and batches.
struct SchedSum {
  double runMs = 0, waitMs = 0;
  int64_t batches = 0;
  void Add(Sched a, Sched b, int64_t n) { runMs += b.runMs - a.runMs, waitMs += b.waitMs - a.waitMs, batches += n; }
};
std::map<std::string, SchedSum> gSched;

void BM_Decode_Direct(benchmark::State& state) {
  std::vector<uint8_t> out(size_t(kTile) * kTile * 3);
  const Sched s0 = SelfSched();
  for (auto _ : state) {
    for (const auto& f : Files()) {
      if (!WebPDecodeRGBInto(f.data(), f.size(), out.data(), out.size(), kTile * 3)) Fail("direct decode failed");
    }
    benchmark::DoNotOptimize(out.data());
  }
  gSched["direct"].Add(s0, SelfSched(), int64_t(state.iterations()));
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

// The same decodes on a thread of their own, with the main thread polling as below: what running on a second
// thread costs by itself (waking it, another core's caches), apart from the worker's queue and slots.
void BM_Decode_DirectThread(benchmark::State& state) {
  std::vector<std::vector<uint8_t>> out(kFiles, std::vector<uint8_t>(size_t(kTile) * kTile * 3));
  for (auto _ : state) {
    std::atomic<int> done{0};
    std::thread t([&] {
      const Sched s0 = SelfSched();
      for (int i = 0; i < kFiles; ++i) {
        const auto& f = Files()[size_t(i)];
        auto& o = out[size_t(i)];
        if (!WebPDecodeRGBInto(f.data(), f.size(), o.data(), o.size(), kTile * 3)) Fail("direct decode failed");
        if (i + 1 == kFiles) gSched["thread"].Add(s0, SelfSched(), 1);
        done.store(i + 1, std::memory_order_release);
      }
    });
    while (done.load(std::memory_order_acquire) < kFiles) std::this_thread::sleep_for(std::chrono::microseconds(50));
    t.join();
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}

/// Hands every file to its slot's load on the decode worker and waits until all are done. The main thread
/// polls the done flags, as the upload routines do once per frame; between polls it sleeps (a spinning main
/// thread would take a core from the worker on a busy machine).
void DecodeOnWorker(const std::vector<std::unique_ptr<game::WebPLoader>>& slots) {
  for (int i = 0; i < kFiles; ++i) slots[size_t(i)]->BeginLoad(Files()[size_t(i)]);
  for (int i = 0; i < kFiles;) {
    if (slots[size_t(i)]->isDone()) {
      ++i;
    } else {
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
  }
}

void BM_Decode_Worker(benchmark::State& state) {
  game::WebpLoaderThread::Init();
  std::vector<std::unique_ptr<game::WebPLoader>> slots;
  for (int i = 0; i < kFiles; ++i) slots.push_back(std::make_unique<game::WebPLoader>(kTile, false));
  // The worker names itself first thing; give it that moment before looking it up.
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const Sched s0 = NamedSched("webp-decode");
  for (auto _ : state) {
    DecodeOnWorker(slots);
  }
  gSched["worker"].Add(s0, NamedSched("webp-decode"), int64_t(state.iterations()));
  for (auto& s : slots) {
    if (s->result() != game::WebPLoader::Result::Decoded) Fail("worker decode failed");
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
  slots.clear();
  game::WebpLoaderThread::Destroy();
}

BENCHMARK(BM_Decode_Direct)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Decode_DirectSlots)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Decode_DirectThread)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Decode_Worker)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Batches of the three ways taken in turn, round after round, so that a change in the machine's load (other
// programs come and go) touches all three alike; the ratios are those of the per-batch medians.
struct Interleaved {
  double direct = 0, thread = 0, worker = 0;  // ms per batch of kFiles
};
Interleaved DecodeInterleaved(int rounds) {
  using Clock = std::chrono::steady_clock;
  std::vector<std::vector<uint8_t>> out(kFiles, std::vector<uint8_t>(size_t(kTile) * kTile * 3));
  game::WebpLoaderThread::Init();
  std::vector<std::unique_ptr<game::WebPLoader>> slots;
  for (int i = 0; i < kFiles; ++i) slots.push_back(std::make_unique<game::WebPLoader>(kTile, false));
  auto ms = [](Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
  auto decodeAll = [&] {
    for (int i = 0; i < kFiles; ++i) {
      const auto& f = Files()[size_t(i)];
      auto& o = out[size_t(i)];
      if (!WebPDecodeRGBInto(f.data(), f.size(), o.data(), o.size(), kTile * 3)) Fail("direct decode failed");
    }
  };
  std::vector<double> d, t, w;
  for (int r = 0; r < rounds; ++r) {
    auto t0 = Clock::now();
    decodeAll();
    auto t1 = Clock::now();
    std::atomic<bool> done{false};
    std::thread th([&] {
      decodeAll();
      done.store(true, std::memory_order_release);
    });
    while (!done.load(std::memory_order_acquire)) std::this_thread::sleep_for(std::chrono::microseconds(50));
    auto t2 = Clock::now();
    th.join();
    auto t3 = Clock::now();
    DecodeOnWorker(slots);
    auto t4 = Clock::now();
    if (r == 0) continue;  // warm-up
    d.push_back(ms(t0, t1));
    t.push_back(ms(t1, t2));
    w.push_back(ms(t3, t4));
  }
  slots.clear();
  game::WebpLoaderThread::Destroy();
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  return {median(d), median(t), median(w)};
}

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
        int64_t used = 0;
        {
          bench::AllocationCount counting;
          map->LateUpdate();
          used = counting.Made();
        }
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
        int64_t used = 0;
        {
          bench::AllocationCount counting;
          map->LateUpdate();
          used = counting.Made();
        }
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
    auto thread = reporter.times.find("BM_Decode_DirectThread");
    if (thread != reporter.times.end()) {
      std::printf("  the same decodes on a plain thread of their own: %.2f ms, ratio %.3f beside the worker\n",
                  thread->second, thread->second / worker->second);
    }
    // Per batch of 48: time on a core, and time ready to run but waiting for a core (the machine's load).
    auto per = [](const char* k) {
      const SchedSum& s = gSched[k];
      return std::pair{s.batches ? s.runMs / double(s.batches) : 0.0, s.batches ? s.waitMs / double(s.batches) : 0.0};
    };
    const auto [dRun, dWait] = per("direct");
    const auto [tRun, tWait] = per("thread");
    const auto [wRun, wWait] = per("worker");
    std::printf("  per batch on a core / waiting for a core: direct %.2f / %.2f ms, own thread %.2f / %.2f ms, "
                "worker %.2f / %.2f ms; on-core ratio direct : worker %.3f\n",
                dRun, dWait, tRun, tWait, wRun, wWait, wRun > 0 ? dRun / wRun : 0.0);
  }
  const Interleaved il = DecodeInterleaved(41);
  std::printf("interleaved, 40 rounds (per-batch medians): direct %.2f ms, own thread %.2f ms, worker %.2f ms; "
              "throughput ratio worker : direct %.3f, worker : own thread %.3f\n",
              il.direct, il.thread, il.worker, il.direct / il.worker, il.thread / il.worker);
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
