// Median time per GetPathInPixel and per TestWalkStraight query, TileMap beside the plain reference
// implementation, on the shared grid maps (each map's scenario problems) and on a generated open 1024² map;
// "long/" is the longest of those queries that have a path (cross-map ones on the large maps). Also printed:
// each map's mean path length beside the scenarios' optimal length (which assumes √2 diagonals and no corner
// cutting, so it is a reference for path quality, not a target).
// Before timing, both must give identical answers on every pair.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/pathfinding/ReferencePathFinder.h"
#include "host/map/TileMap.h"
#include "tests/host/map/GridMapFile.h"

namespace {

using game::TileMap;
using game::bench::ReferencePathFinder;
namespace testmaps = game::testmaps;

struct Pair {
  int sx, sy, ex, ey;
  double optimal = 0;  // the scenario's optimal length in cells, 0 when unknown
};

struct Subject {
  std::string name;
  std::unique_ptr<TileMap> tileMap;
  std::unique_ptr<ReferencePathFinder> reference;
  std::vector<Pair> pathPairs;      // start/end of each path query
  std::vector<Pair> straightPairs;  // the same pairs and every leg of their paths
  std::vector<Pair> longPairs;      // the longest queries with a path (cross-map ones on the large maps)
};

std::vector<std::unique_ptr<Subject>> gSubjects;
std::map<std::string, std::size_t> gQueriesPerPass;

constexpr std::size_t kPairsPerMap = 64;
constexpr std::size_t kLongPairs = 8;

std::unique_ptr<Subject> MakeSubject(std::string name, const testmaps::GridMap& grid, std::vector<Pair> pairs) {
  auto s = std::make_unique<Subject>();
  s->name = std::move(name);
  s->tileMap = std::make_unique<TileMap>();
  testmaps::Fill(*s->tileMap, grid);
  s->reference = std::make_unique<ReferencePathFinder>(grid);
  s->pathPairs = std::move(pairs);

  // The two must agree on every answer before their times mean anything.
  std::size_t found = 0;
  double walked = 0, optimal = 0;
  std::size_t withOptimal = 0;
  for (const Pair& p : s->pathPairs) {
    const auto fast = s->tileMap->GetPathInPixel(p.sx, p.sy, p.ex, p.ey);
    const auto plain = s->reference->GetPathInPixel(p.sx, p.sy, p.ex, p.ey);
    bool same = fast.has_value() == plain.has_value() && (!fast || fast->size() == plain->size());
    for (std::size_t i = 0; same && fast && i < fast->size(); ++i) {
      same = (*fast)[i].x == (*plain)[i].x && (*fast)[i].y == (*plain)[i].y;
    }
    if (!same) {
      std::fprintf(stderr, "%s: TileMap and the reference differ on (%d,%d)->(%d,%d)\n", s->name.c_str(), p.sx, p.sy,
                   p.ex, p.ey);
      std::abort();
    }
    s->straightPairs.push_back(p);
    if (!fast) continue;
    ++found;
    int x = p.sx, y = p.sy;
    double length = 0;
    for (const auto& w : *fast) {
      s->straightPairs.push_back({x, y, int(w.x), int(w.y)});
      length += std::hypot(w.x - float(x), w.y - float(y)) / 20.0;
      x = int(w.x);
      y = int(w.y);
    }
    if (p.optimal > 0) {
      walked += length;
      optimal += p.optimal;
      ++withOptimal;
    }
  }
  // The queries are ordered by length: the last ones with a path are the long, cross-map ones.
  for (auto it = s->pathPairs.rbegin(); it != s->pathPairs.rend() && s->longPairs.size() < kLongPairs; ++it) {
    if (s->tileMap->GetPathInPixel(it->sx, it->sy, it->ex, it->ey)) s->longPairs.push_back(*it);
  }
  for (const Pair& p : s->straightPairs) {
    if (s->tileMap->TestWalkStraight(p.sx, p.sy, p.ex, p.ey) !=
        s->reference->TestWalkStraight(p.sx, p.sy, p.ex, p.ey)) {
      std::fprintf(stderr, "%s: TestWalkStraight differs on (%d,%d)->(%d,%d)\n", s->name.c_str(), p.sx, p.sy, p.ex,
                   p.ey);
      std::abort();
    }
  }
  std::printf("%-20s %4dx%-4d  %zu path pairs (%zu with a path), %zu straight-walk pairs: answers identical\n",
              s->name.c_str(), grid.width, grid.height, s->pathPairs.size(), found, s->straightPairs.size());
  if (withOptimal > 0) {
    std::printf("%-20s mean path length %.1f cells, the scenarios' optimal %.1f (ratio %.3f, %zu paths)\n", "",
                walked / double(withOptimal), optimal / double(withOptimal), walked / optimal, withOptimal);
  }
  return s;
}

void LoadSharedMaps() {
  const char* env = std::getenv("MORLUNE_GRIDMAPS");
  const std::filesystem::path dir =
      env != nullptr ? std::filesystem::path(env) : std::filesystem::path(MORLUNE_GRIDMAPS_DIR);
  if (!std::filesystem::is_directory(dir)) {
    std::printf("no grid maps at %s (set MORLUNE_GRIDMAPS): only the generated map runs\n", dir.string().c_str());
    return;
  }
  // $MORLUNE_BENCH_MAPS (names without ".map", comma-separated) picks some of them, for profiling one map.
  const char* only = std::getenv("MORLUNE_BENCH_MAPS");
  for (const char* name :
       {"arena.map", "brc202d.map", "orz700d.map", "maze512-8-0.map", "random512-25-0.map", "8room_000.map"}) {
    std::string label = name;
    label.resize(label.size() - 4);
    if (only != nullptr && ("," + std::string(only) + ",").find("," + label + ",") == std::string::npos) continue;
    const auto grid = testmaps::LoadMovingAiMap(dir / name);
    const auto problems = testmaps::LoadScenario((dir / name).string() + ".scen");
    if (!grid || problems.empty()) continue;
    // Problems are ordered by length: evenly spaced ones cover short and long queries alike.
    std::vector<Pair> pairs;
    const std::size_t step = std::max<std::size_t>(1, problems.size() / kPairsPerMap);
    for (std::size_t i = 0; i < problems.size() && pairs.size() < kPairsPerMap; i += step) {
      const auto& p = problems[i];
      pairs.push_back({testmaps::CellCentre(p.startX), testmaps::CellCentre(p.startY), testmaps::CellCentre(p.goalX),
                       testmaps::CellCentre(p.goalY), p.optimal});
    }
    gSubjects.push_back(MakeSubject(label, *grid, std::move(pairs)));
  }
}

void AddGeneratedOpenMap() {
  if (const char* only = std::getenv("MORLUNE_BENCH_MAPS");
      only != nullptr && ("," + std::string(only) + ",").find(",open1024,") == std::string::npos) {
    return;
  }
  // Open ground with scattered rocks: cross-map queries from the left edge to the right edge.
  const auto grid = testmaps::Generate(1024, 1024, 0.05, 2024);
  std::mt19937 rng(7);
  std::vector<Pair> pairs;
  while (pairs.size() < kPairsPerMap) {
    const int sx = int(rng() % 64), sy = int(rng() % 1024), ex = 1023 - int(rng() % 64), ey = int(rng() % 1024);
    if (!grid.Walkable(sx, sy) || !grid.Walkable(ex, ey)) continue;
    pairs.push_back(
        {testmaps::CellCentre(sx), testmaps::CellCentre(sy), testmaps::CellCentre(ex), testmaps::CellCentre(ey)});
  }
  gSubjects.push_back(MakeSubject("open1024", grid, std::move(pairs)));
}

template <typename Finder>
void PathPass(benchmark::State& state, Finder& finder, const std::vector<Pair>& pairs) {
  for (auto _ : state) {
    for (const Pair& p : pairs) benchmark::DoNotOptimize(finder.GetPathInPixel(p.sx, p.sy, p.ex, p.ey));
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(pairs.size()));
}

template <typename Finder>
void StraightPass(benchmark::State& state, const Finder& finder, const std::vector<Pair>& pairs) {
  for (auto _ : state) {
    for (const Pair& p : pairs) benchmark::DoNotOptimize(finder.TestWalkStraight(p.sx, p.sy, p.ex, p.ey));
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(pairs.size()));
}

void Register() {
  for (const auto& s : gSubjects) {
    Subject* subject = s.get();
    const std::string path = "path/" + subject->name, straight = "straight/" + subject->name;
    const std::string longest = "long/" + subject->name;
    gQueriesPerPass[path] = subject->pathPairs.size();
    gQueriesPerPass[longest] = subject->longPairs.size();
    benchmark::RegisterBenchmark((longest + "/tilemap").c_str(), [subject](benchmark::State& st) {
      PathPass(st, *subject->tileMap, subject->longPairs);
    });
    benchmark::RegisterBenchmark((longest + "/reference").c_str(), [subject](benchmark::State& st) {
      PathPass(st, *subject->reference, subject->longPairs);
    });
    gQueriesPerPass[straight] = subject->straightPairs.size();
    benchmark::RegisterBenchmark((path + "/tilemap").c_str(), [subject](benchmark::State& st) {
      PathPass(st, *subject->tileMap, subject->pathPairs);
    });
    benchmark::RegisterBenchmark((path + "/reference").c_str(), [subject](benchmark::State& st) {
      PathPass(st, *subject->reference, subject->pathPairs);
    });
    benchmark::RegisterBenchmark((straight + "/tilemap").c_str(), [subject](benchmark::State& st) {
      StraightPass(st, *subject->tileMap, subject->straightPairs);
    });
    benchmark::RegisterBenchmark((straight + "/reference").c_str(), [subject](benchmark::State& st) {
      StraightPass(st, *subject->reference, subject->straightPairs);
    });
  }
}

/// Console output as usual, and the median of each benchmark's repetitions kept for the ratio table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        medianNs[run.run_name.function_name] = run.GetAdjustedRealTime() * TimeUnitToNs(run.time_unit);
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintRatios() const {
    std::printf("\n%-28s %14s %14s %10s   (median of repetitions, per query)\n", "query/map", "TileMap", "reference",
                "ratio");
    for (const auto& [group, queries] : gQueriesPerPass) {
      const auto fast = medianNs.find(group + "/tilemap"), plain = medianNs.find(group + "/reference");
      if (fast == medianNs.end() || plain == medianNs.end() || queries == 0) continue;
      const double f = fast->second / double(queries), p = plain->second / double(queries);
      std::printf("%-28s %11.2f us %11.2f us %9.1fx\n", group.c_str(), f / 1000.0, p / 1000.0, p / f);
    }
  }

 private:
  static double TimeUnitToNs(benchmark::TimeUnit unit) {
    switch (unit) {
      case benchmark::kNanosecond:
        return 1.0;
      case benchmark::kMicrosecond:
        return 1e3;
      case benchmark::kMillisecond:
        return 1e6;
      case benchmark::kSecond:
        return 1e9;
    }
    return 1.0;
  }
  std::map<std::string, double> medianNs;
};

}  // namespace

int main(int argc, char** argv) {
  LoadSharedMaps();
  AddGeneratedOpenMap();
  Register();
  // Medians of a few repetitions unless the command line says otherwise.
  std::vector<char*> args(argv, argv + argc);
  std::string reps = "--benchmark_repetitions=5", aggregates = "--benchmark_report_aggregates_only=true";
  args.insert(args.begin() + 1, {reps.data(), aggregates.data()});
  int count = int(args.size());
  benchmark::Initialize(&count, args.data());
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
