// Profiler sample cost: a tight loop of 1,000,000 begin/end pairs of MORLUNE_PROFILE_SAMPLE — with the debug
// console's profiler recording (its window shown: the sample enters and leaves a tree node and reads the real
// clock twice), and with it off (the window hidden: the sample's one branch) — beside the same loop with no
// sample in it. The figures are nanoseconds per pair; "off" is meant to be within noise of the empty loop.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "bench/support/MedianTimes.h"
#include "engine/core/Log.h"
#include "engine/loop/Clock.h"
#include "engine/loop/Player.h"
#include "host/base/ProfileSample.h"
#include "host/base/Profiler.h"

namespace {

constexpr int64_t kPairs = 1'000'000;

void BM_EmptyLoop(benchmark::State& state) {
  for (auto _ : state) {
    for (int64_t i = 0; i < kPairs; ++i) benchmark::DoNotOptimize(i);
  }
  state.SetItemsProcessed(state.iterations() * kPairs);
}

void SampleLoop(benchmark::State& state) {
  for (auto _ : state) {
    for (int64_t i = 0; i < kPairs; ++i) {
      MORLUNE_PROFILE_SAMPLE("bench.sample");
      benchmark::DoNotOptimize(i);
    }
  }
  state.SetItemsProcessed(state.iterations() * kPairs);
}

void BM_SampleOff(benchmark::State& state) {
  game::Profiler::ConnectSamples(false);
  game::Profiler::SetCanProfile(nullptr);
  SampleLoop(state);
}

void BM_SampleOn(benchmark::State& state) {
  game::Profiler::SetCanProfile([] { return true; });
  game::Profiler::ConnectSamples(true);
  SampleLoop(state);
  game::Profiler::ConnectSamples(false);
  game::Profiler::SetCanProfile(nullptr);
  game::Profiler::ins().Reset();
}

BENCHMARK(BM_EmptyLoop)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SampleOff)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SampleOn)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  velmar::Log::SetEchoToStderr(false);
  // Samples read the real clock, as in the game.
  velmar::Player::Reset(std::make_unique<velmar::RealClock>());
  benchmark::Initialize(&argc, argv);
  benchsupport::MedianTimes reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto base = reporter.times.find("BM_EmptyLoop");
  if (base != reporter.times.end()) {
    const double perPair = 1e6 / static_cast<double>(kPairs);  // ms per loop -> ns per pair
    std::printf("\nper begin/end pair (ns), beside the empty loop (%.3f ns per turn):\n", base->second * perPair);
    for (const char* name : {"BM_SampleOff", "BM_SampleOn"}) {
      auto t = reporter.times.find(name);
      if (t == reporter.times.end()) continue;
      std::printf("%-14s %8.3f ns  (+%.3f ns)  ratio %.2f\n", name + 3, t->second * perPair,
                  (t->second - base->second) * perPair, t->second / base->second);
    }
  }
  benchmark::Shutdown();
  velmar::Player::Reset();
  return 0;
}
