// LZMA decoding of a 32 MB bundle-like stream: the host's decoder into memory
// (catalogues) and through its chunked sink (the writer thread's path into a
// file), beside liblzma's own LZMA-alone decoder called directly on the same
// coded data. Prints host / liblzma ratios after the runs.
#include <benchmark/benchmark.h>
#include <lzma.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bench/support/MedianTimes.h"
#include "engine/core/Log.h"
#include "host/res/Lzma.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr size_t kSize = 32u << 20;

// Bundle-like content: runs of structured text (names, numbers) with noise, so
// the stream mixes literals and matches as real resource files do.
Bytes Content() {
  Bytes out;
  out.reserve(kSize);
  uint32_t x = 2463534242u;
  auto next = [&x] {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
  };
  static const char* const kWords[] = {"assets/assetsources/", "ui/",       "map/", "tiles/", "prefab", "texture",
                                       "{\"name\":",           "\"pos\":[", "],",   "0.5",    "1024",   "sprite_"};
  while (out.size() < kSize) {
    uint32_t r = next();
    if (r % 16 == 0) {
      for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(next()));
    } else {
      const char* w = kWords[r % std::size(kWords)];
      out.insert(out.end(), w, w + std::strlen(w));
    }
  }
  out.resize(kSize);
  return out;
}

struct Data {
  Bytes stream;  // the host's layout: properties, big-endian length, data
  Bytes alone;   // the same coded data in the LZMA-alone layout (little-endian length)
  Data() {
    game::LzmaEncodeOptions options;
    options.preset = 2;
    if (auto e = game::Lzma::Encode(Content(), stream, options)) {
      std::fprintf(stderr, "encode failed: %s\n", e->c_str());
      std::abort();
    }
    alone = stream;
    const uint64_t length = kSize;
    for (int i = 0; i < 8; ++i) alone[5 + i] = static_cast<uint8_t>(length >> (8 * i));
  }
};

const Data& D() {
  static const Data data;
  return data;
}

void BM_Decode_Host(benchmark::State& state) {
  const Data& d = D();
  Bytes out;
  for (auto _ : state) {
    if (game::Lzma::Decode(d.stream, out)) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}

void BM_DecodeTo_Host(benchmark::State& state) {
  const Data& d = D();
  Bytes out(kSize);
  for (auto _ : state) {
    size_t at = 0;
    auto error = game::Lzma::DecodeTo(d.stream, [&](std::span<const uint8_t> chunk) {
      std::memcpy(out.data() + at, chunk.data(), chunk.size());
      at += chunk.size();
    });
    if (error) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}

void BM_Decode_Liblzma(benchmark::State& state) {
  const Data& d = D();
  Bytes out;
  for (auto _ : state) {
    // Allocated per run as the host's Decode does, so both pay for the output.
    out.assign(kSize, 0);
    lzma_stream strm = LZMA_STREAM_INIT;
    if (lzma_alone_decoder(&strm, UINT64_MAX) != LZMA_OK) state.SkipWithError("decoder init failed");
    strm.next_in = d.alone.data();
    strm.avail_in = d.alone.size();
    strm.next_out = out.data();
    strm.avail_out = out.size();
    lzma_ret ret = lzma_code(&strm, LZMA_FINISH);
    if (ret != LZMA_STREAM_END && ret != LZMA_OK) state.SkipWithError("decode failed");
    lzma_end(&strm);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}

BENCHMARK(BM_Decode_Host)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeTo_Host)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode_Liblzma)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time (the median when runs are repeated) so the
// ratios can be printed after the table.
}  // namespace

int main(int argc, char** argv) {
  velmar::Log::SetEchoToStderr(false);
  benchmark::Initialize(&argc, argv);
  (void)D();  // encode once, before anything is timed
  benchsupport::MedianTimes reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n%zu MB decoded from a %.1f MB stream\n", kSize >> 20, static_cast<double>(D().stream.size()) / 1e6);
  auto base = reporter.times.find("BM_Decode_Liblzma");
  if (base != reporter.times.end()) {
    for (const char* name : {"BM_Decode_Host", "BM_DecodeTo_Host"}) {
      auto host = reporter.times.find(name);
      if (host == reporter.times.end()) continue;
      std::printf("%-18s %8.2f ms  liblzma %8.2f ms  ratio %.3f\n", name + 3, host->second, base->second,
                  host->second / base->second);
    }
  }
  benchmark::Shutdown();
  return 0;
}
