// Catalogue read, diff merge and write on a generated 100,000-entry catalogue,
// in entries per millisecond, each beside two baselines measured in the same run:
// a walk that only goes over the same bytes (reads every field and string of the
// file, or writes the same bytes field by field into a fresh buffer and stores it
// the same crash-safe way) — the floor any reader or writer of this format pays —
// and a plain implementation doing the same work the straightforward way (a bare
// pointer walk without checks into a std::unordered_map of entries that own
// std::string texts). Prints the rates and the ratios after the runs.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <unordered_map>

#include "engine/core/Log.h"
#include "host/res/AssetCaching.h"

namespace {

using Bytes = std::vector<uint8_t>;
using game::AssetCaching;
using game::ResInfoMap;

constexpr int kEntries = 100000;
constexpr int kDiffEach = 1000;  // added, changed and removed records of the diff

struct Plain {
  struct Entry {
    std::string url, hashCode;
    int32_t size = 0;
    int32_t tagPos = 0;
    uint8_t tag = 0;
    std::vector<std::string> dependencies;
  };
  using Map = std::unordered_map<std::string, std::shared_ptr<Entry>>;

  static void I32(Bytes& b, int32_t v) {
    uint8_t raw[4];
    std::memcpy(raw, &v, 4);
    b.insert(b.end(), raw, raw + 4);
  }
  static void Str(Bytes& b, std::string_view s) {
    b.push_back(static_cast<uint8_t>(s.size()));
    b.push_back(static_cast<uint8_t>(s.size() >> 8));
    b.insert(b.end(), s.begin(), s.end());
  }
  static void Write(Bytes& b, const Entry& e, uint8_t tag) {
    Str(b, e.url);
    Str(b, e.hashCode);
    I32(b, e.size);
    b.push_back(tag);
    b.push_back(static_cast<uint8_t>(e.dependencies.size()));
    for (const auto& d : e.dependencies) Str(b, d);
  }
  struct Cursor {
    const uint8_t* p;
    int32_t I32() {
      int32_t v;
      std::memcpy(&v, p, 4);
      p += 4;
      return v;
    }
    std::string Str() {
      size_t n = p[0] | p[1] << 8;
      std::string s(reinterpret_cast<const char*>(p + 2), n);
      p += 2 + n;
      return s;
    }
    Entry Record(const uint8_t* start) {
      Entry e;
      e.url = Str();
      e.hashCode = Str();
      e.size = I32();
      e.tagPos = static_cast<int32_t>(p - start);
      e.tag = *p++;
      uint8_t d = *p++;
      e.dependencies.reserve(d);
      for (uint8_t k = 0; k < d; ++k) e.dependencies.push_back(Str());
      return e;
    }
  };
  static Map Parse(const Bytes& bytes) {
    Cursor c{bytes.data()};
    c.I32();
    int32_t n = c.I32();
    Map map;
    map.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
      auto e = std::make_shared<Entry>(c.Record(bytes.data()));
      map.insert_or_assign(e->url, std::move(e));
    }
    return map;
  }
  static Bytes Serialize(const Map& map) {
    Bytes b;
    b.reserve(map.size() * 64);
    I32(b, 2);
    I32(b, static_cast<int32_t>(map.size()));
    for (const auto& [url, e] : map) Write(b, *e, e->tag);
    return b;
  }
  // The same crash-safe store the host does: temporary file, sync, rename.
  static void Store(const std::filesystem::path& path, const Bytes& b) {
    std::string temp = path.string() + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, b.data(), b.size()) != static_cast<ssize_t>(b.size()) || ::fsync(fd) != 0) std::abort();
    ::close(fd);
    std::filesystem::rename(temp, path);
  }
  // Applies the records to a copy of the map in place, then stores and rereads,
  // as any merge must.
  static Map Merge(const Map& old, const Bytes& diff, const std::filesystem::path& file) {
    Map map = old;
    Cursor c{diff.data()};
    auto record = [&](bool changed) {
      Entry e = c.Record(diff.data());
      if (changed) {
        auto it = map.find(e.url);
        if (it != map.end() && (it->second->tag & 1) && it->second->hashCode == e.hashCode) e.tag |= 1;
      }
      auto shared = std::make_shared<Entry>(std::move(e));
      map.insert_or_assign(shared->url, std::move(shared));
    };
    for (int32_t n = c.I32(); n > 0; --n) record(false);
    for (int32_t n = c.I32(); n > 0; --n) record(true);
    for (int32_t n = c.I32(); n > 0; --n) map.erase(c.Str());
    Bytes stored = Serialize(map);
    Store(file, stored);
    return Parse(stored);
  }
};

// The floor: going over the bytes of the format with nothing built from them.
struct Walk {
  // Reads every field of every entry and touches every byte of every string;
  // returns the entry count so that nothing is optimized away.
  static int32_t Read(const Bytes& bytes) {
    const uint8_t* p = bytes.data() + 8;
    int32_t n;
    std::memcpy(&n, bytes.data() + 4, 4);
    uint64_t sum = 0;
    auto str = [&]() {
      size_t len = p[0] | p[1] << 8;
      for (size_t i = 0; i < len; ++i) sum += p[2 + i];
      p += 2 + len;
    };
    for (int32_t i = 0; i < n; ++i) {
      str();
      str();
      int32_t size;
      std::memcpy(&size, p, 4);
      sum += static_cast<uint32_t>(size) + p[4];
      uint8_t deps = p[5];
      p += 6;
      for (uint8_t d = 0; d < deps; ++d) str();
    }
    benchmark::DoNotOptimize(sum);
    return n;
  }
  // Writes the same bytes field by field into one fresh buffer of the file's size.
  static Bytes Write(const Bytes& file) {
    Bytes out(file.size());
    uint8_t* w = out.data();
    const uint8_t* p = file.data();
    auto copy = [&](size_t n) {
      std::memcpy(w, p, n);
      w += n;
      p += n;
    };
    copy(4);
    int32_t n;
    std::memcpy(&n, p, 4);
    copy(4);
    auto str = [&]() { copy(2 + (p[0] | p[1] << 8)); };
    for (int32_t i = 0; i < n; ++i) {
      str();
      str();
      uint8_t deps = p[5];
      copy(6);
      for (uint8_t d = 0; d < deps; ++d) str();
    }
    return out;
  }
};

std::string HexHash(std::mt19937& rng) {
  static const char* digits = "0123456789abcdef";
  std::string h(32, '0');
  for (char& c : h) c = digits[rng() % 16];
  return h;
}

struct Data {
  std::filesystem::path folder;
  Bytes catalogue;  // the file
  Bytes diff;
  ResInfoMap map;
  Plain::Map plainMap;

  Data() {
    folder = std::filesystem::temp_directory_path() / ("morlune-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    AssetCaching::SetPersistentDataPath(folder);
    std::mt19937 rng(7);
    std::vector<std::string> paths;
    paths.reserve(kEntries);
    for (int i = 0; i < kEntries; ++i) {
      const char* kind[] = {"ui/panel", "tsbytes/module", "effect/fx", "map/tiles", "audio/voice"};
      paths.push_back(std::string(kind[i % 5]) + std::to_string(i / 5) + "/item_" + std::to_string(i) + ".ab");
    }
    Plain::I32(catalogue, 2);
    Plain::I32(catalogue, kEntries);
    for (int i = 0; i < kEntries; ++i) {
      Plain::Entry e;
      e.url = paths[static_cast<size_t>(i)];
      e.hashCode = HexHash(rng);
      e.size = static_cast<int32_t>(rng() % 4000000);
      for (uint32_t d = rng() % 4; d > 0 && i > 0; --d)
        e.dependencies.push_back(paths[rng() % static_cast<uint32_t>(i)]);
      Plain::Write(catalogue, e, static_cast<uint8_t>(rng() % 4));
    }
    map = *AssetCaching::ReadABConfigData(catalogue, nullptr);
    plainMap = Plain::Parse(catalogue);

    // Diff: new paths added, existing ones changed (half keep their hash), others removed.
    Plain::I32(diff, kDiffEach);
    for (int i = 0; i < kDiffEach; ++i) {
      Plain::Entry e;
      e.url = "ui/added/new_" + std::to_string(i) + ".ab";
      e.hashCode = HexHash(rng);
      e.size = 10;
      Plain::Write(diff, e, 0);
    }
    Plain::I32(diff, kDiffEach);
    for (int i = 0; i < kDiffEach; ++i) {
      Plain::Entry e = *plainMap.at(paths[static_cast<size_t>(i) * 7]);
      if (i % 2) e.hashCode = HexHash(rng);
      Plain::Write(diff, e, 0);
    }
    Plain::I32(diff, kDiffEach);
    for (int i = 0; i < kDiffEach; ++i) Plain::Str(diff, paths[static_cast<size_t>(i) * 7 + 3]);
  }
  ~Data() {
    AssetCaching::ResetForTests();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
};

Data& D() {
  static Data data;
  return data;
}

void BM_Parse_Host(benchmark::State& state) {
  Bytes bytes = D().catalogue;
  for (auto _ : state) {
    auto map = AssetCaching::ReadABConfigData(bytes, nullptr);
    if (!map || map->size() != kEntries) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(map);
  }
}

void BM_Parse_Baseline(benchmark::State& state) {
  for (auto _ : state) {
    Plain::Map map = Plain::Parse(D().catalogue);
    benchmark::DoNotOptimize(map);
  }
}

// Not a baseline but the floor: copying the file's bytes into fresh memory, which
// the parse has to do as well (page faults included).
void BM_Copy_Floor(benchmark::State& state) {
  for (auto _ : state) {
    Bytes copy(D().catalogue.begin(), D().catalogue.end());
    benchmark::DoNotOptimize(copy.data());
  }
}

void BM_Parse_Walk(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Walk::Read(D().catalogue));
}

void BM_Merge_Host(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    std::optional<ResInfoMap> catalogue = D().map;
    state.ResumeTiming();
    if (AssetCaching::ReadABConfigDataWithDiff(catalogue, D().diff)) state.SkipWithError("merge failed");
    benchmark::DoNotOptimize(catalogue);
    state.PauseTiming();
    catalogue.reset();
    state.ResumeTiming();
  }
}

void BM_Merge_Baseline(benchmark::State& state) {
  for (auto _ : state) {
    Plain::Map merged = Plain::Merge(D().plainMap, D().diff, D().folder / "plain.ab");
    benchmark::DoNotOptimize(merged);
    state.PauseTiming();
    merged = {};
    state.ResumeTiming();
  }
}

void BM_Write_Host(benchmark::State& state) {
  for (auto _ : state) {
    std::string error;
    auto bytes = AssetCaching::WriteMD5ConfigFile(D().map, error);
    if (!bytes) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(bytes);
  }
}

void BM_Write_Baseline(benchmark::State& state) {
  for (auto _ : state) {
    Bytes bytes = Plain::Serialize(D().plainMap);
    Plain::Store(D().folder / "plain.ab", bytes);
    benchmark::DoNotOptimize(bytes);
  }
}

// What a merge cannot avoid: writing and storing the merged file, and reading it back.
void BM_Merge_Walk(benchmark::State& state) {
  for (auto _ : state) {
    Bytes bytes = Walk::Write(D().catalogue);
    Plain::Store(D().folder / "walk.ab", bytes);
    benchmark::DoNotOptimize(Walk::Read(bytes));
  }
}

void BM_Write_Walk(benchmark::State& state) {
  for (auto _ : state) {
    Bytes bytes = Walk::Write(D().catalogue);
    Plain::Store(D().folder / "walk.ab", bytes);
    benchmark::DoNotOptimize(bytes);
  }
}

BENCHMARK(BM_Parse_Host)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Parse_Walk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Parse_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Copy_Floor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Merge_Host)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Merge_Walk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Merge_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write_Host)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write_Walk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write_Baseline)->Unit(benchmark::kMillisecond);

// Keeps each run's times (the fastest of its repetitions) so that the rates and
// ratios can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  struct Times {
    double wall = 0, cpu = 0;  // milliseconds per iteration
  };
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      // Single runs, or their median when only aggregates are reported.
      if ((!r.aggregate_name.empty() && r.aggregate_name != "median") || r.error_occurred) continue;
      Times t{r.GetAdjustedRealTime(), r.GetAdjustedCPUTime()};
      auto [it, fresh] = times.try_emplace(r.run_name.function_name, t);
      if (!fresh && t.cpu < it->second.cpu) it->second = t;
    }
  }
  [[nodiscard]] const Times* Find(const std::string& name) const {
    auto it = times.find(name);
    return it == times.end() ? nullptr : &it->second;
  }
  std::map<std::string, Times> times;
};

}  // namespace

int main(int argc, char** argv) {
  velmar::Log::SetEchoToStderr(false);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n%d entries (%.1f MB), diff of %d added / %d changed / %d removed\n", kEntries,
              static_cast<double>(D().catalogue.size()) / 1e6, kDiffEach, kDiffEach, kDiffEach);
  std::printf("entries/ms, CPU (wall); ratio = host time / walk time, host time / plain time (CPU)\n");
  auto rate = [](const RatioReporter::Times* t, bool wall) { return t ? kEntries / (wall ? t->wall : t->cpu) : 0.0; };
  for (const char* op : {"Parse", "Merge", "Write"}) {
    const auto* host = reporter.Find(std::string("BM_") + op + "_Host");
    const auto* walk = reporter.Find(std::string("BM_") + op + "_Walk");
    const auto* plain = reporter.Find(std::string("BM_") + op + "_Baseline");
    if (!host) continue;
    std::printf("%-6s host %9.0f (%9.0f)", op, rate(host, false), rate(host, true));
    if (walk) std::printf("  walk %9.0f (%9.0f)", rate(walk, false), rate(walk, true));
    if (plain) std::printf("  plain %9.0f (%9.0f)", rate(plain, false), rate(plain, true));
    if (walk) std::printf("  ratio/walk %5.2f", host->cpu / walk->cpu);
    if (plain) std::printf("  ratio/plain %5.2f", host->cpu / plain->cpu);
    std::printf("   [host %.2f ms CPU, %.2f ms wall]\n", host->cpu, host->wall);
  }
  std::printf("(the merge walk writes, stores and reads back the whole file, as a merge must)\n");
  if (const auto* floor = reporter.Find("BM_Copy_Floor")) {
    std::printf("(copying the file into fresh memory alone: %.2f ms)\n", floor->cpu);
  }
  benchmark::Shutdown();
  return 0;
}
