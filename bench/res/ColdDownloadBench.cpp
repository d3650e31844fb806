// A cold 50 MB download from a loopback nginx through the host's fetch
// (XferCaching: the bytes streamed into a partial file beside the target on the
// network thread, hashed by the writer thread as they arrive, then the size and
// MD5 check, flush, rename and folder flush), with the frame loop stepping as a
// game does; beside it the curl command line fetching the same file to disk in
// the same run (curl does not flush). Prints MB/s and the fetch / curl ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/MedianTimes.h"
#include "engine/core/Log.h"
#include "engine/loop/Player.h"
#include "engine/net/WebRequest.h"
#include "host/base/Config.h"
#include "host/res/AssetCaching.h"
#include "host/res/AssetWriterThread.h"
#include "host/res/Md5.h"
#include "host/res/XferCaching.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/NginxServer.h"
#include "tests/support/TempDir.h"

namespace {

constexpr size_t kSize = 50u << 20;

struct Cdn {
  testkit::TempDir dir;
  std::string hash;
  std::string url;
  testkit::NginxServer nginx{dir / "cdn", dir / "nginx"};

  Cdn() {
    std::string body(kSize, '\0');
    uint32_t x = 88172645u;
    for (char& c : body) {
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      c = static_cast<char>(x);
    }
    hash = game::Md5::Hex(std::span(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
    const std::string served = "cdn/assets/android/" + game::AssetCaching::AppendHash("big.ab", hash);
    dir.Write(served, body);
    nginx.Start();
    game::Config::SetRemoteResUrl(nginx.HttpUrl("/"));
    url = nginx.HttpUrl("/" + served.substr(4));
    std::filesystem::create_directories(dir / "cache");
    std::filesystem::create_directories(dir / "buildin");
    game::AssetCaching::SetPersistentDataPath(dir / "cache");
    game::AssetCaching::SetStreamingAssetsPath(dir / "buildin");
    velmar::Player::Reset();
    game::AssetWriterThread::Init();
  }
};

Cdn& C() {
  static Cdn c;
  return c;
}

void BM_XferCaching_Download(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(C().dir / "cache/big.ab");
    state.ResumeTiming();
    velmar::Ref<game::XferCaching> xfer = game::XferCaching::Download(
        game::AssetPriority::High3, "big.ab", C().hash, static_cast<int32_t>(kSize), game::AssetDecompressType::None);
    // A frame loop at about 1,000 frames per second: the fetch is polled once a frame.
    while (xfer->keepWaiting()) {
      velmar::Player::Step(0.001);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (xfer->error()) state.SkipWithError(xfer->error()->c_str());
    xfer->Dispose();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}

void BM_Curl_CommandLine(benchmark::State& state) {
  const std::filesystem::path out = C().dir / "curl.out";
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(out);
    state.ResumeTiming();
    if (testkit::RunToEnd({"curl", "-s", "-f", "-o", out.string(), C().url}, C().dir / "curl.log") != 0) {
      state.SkipWithError("curl failed");
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}

BENCHMARK(BM_XferCaching_Download)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Curl_CommandLine)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  velmar::Log::SetEchoToStderr(false);
  benchmark::Initialize(&argc, argv);
  (void)C();  // the file and nginx before anything is timed
  benchsupport::MedianTimes reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double mb = static_cast<double>(kSize) / 1e6;
  std::printf("\n%.1f MB cold download from loopback nginx\n", mb);
  for (const auto& [name, ms] : reporter.times) {
    std::printf("%-22s %9.2f ms  %8.1f MB/s\n", name.c_str() + 3, ms, mb / (ms / 1000.0));
  }
  const auto host = reporter.times.find("BM_XferCaching_Download");
  const auto curl = reporter.times.find("BM_Curl_CommandLine");
  if (host != reporter.times.end() && curl != reporter.times.end()) {
    std::printf("fetch / curl time ratio %.2f (throughput %.2f of curl's)\n", host->second / curl->second,
                curl->second / host->second);
  }
  velmar::WebRequest::ResetForTests();
  game::AssetWriterThread::ResetForTests();
  C().nginx.Stop();
  benchmark::Shutdown();
  return 0;
}
