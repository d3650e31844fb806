// A warm boot of the demo game: `morlune run` over the demo packed into the
// build tree, from process start to the root script's "demo ready", after one
// cold run has filled the cache. Each repetition is one whole process; the
// counters split its wall time into the start-up phases as the log shows them:
//   toRoot    start → the boot scene's installer check line (the logo scene's 3.5 s, the
//             built-in package check, local catalogue, loading view)
//   toScripts → the root script's greeting (remote catalogue, start-up UI check, script bundles, VM)
//   toReady   → "demo ready" (the demo's timers and its panel request)
// Run with --benchmark_repetitions to get the median the report prints.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Marks {
  double root = -1, scripts = -1, ready = -1;  // seconds since the process started
};

// Runs morlune without a shell and stamps the lines of its standard error as they arrive.
Marks RunOnce(const fs::path& data) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  const std::string dataArg = data.string();
  std::vector<std::string> args{MORLUNE_EXE, "run", "--data", dataArg, "--seconds", "60"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const Clock::time_point start = Clock::now();
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, MORLUNE_EXE, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  if (rc != 0) {
    close(pipeFds[0]);
    throw std::runtime_error("cannot start " MORLUNE_EXE);
  }
  Marks m;
  std::FILE* in = fdopen(pipeFds[0], "r");
  std::array<char, 4096> line{};
  while (std::fgets(line.data(), line.size(), in)) {
    const std::string_view l = line.data();
    const double t = std::chrono::duration<double>(Clock::now() - start).count();
    if (m.root < 0 && l.find("请稍候，正在检查更新...") != std::string_view::npos) m.root = t;
    if (m.scripts < 0 && l.find("你好，Morlune") != std::string_view::npos) m.scripts = t;
    if (m.ready < 0 && l.find("demo ready") != std::string_view::npos) m.ready = t;
  }
  std::fclose(in);
  int status = 0;
  waitpid(pid, &status, 0);
  return m;
}

void BM_WarmBootToDemoReady(benchmark::State& state) {
  const fs::path data = fs::temp_directory_path() / ("morlune-bench-boot-" + std::to_string(getpid()));
  fs::remove_all(data);
  RunOnce(data);       // the cold run fills the cache
  Marks sum{0, 0, 0};  // phase totals, not marks
  int n = 0;
  for (auto _ : state) {
    const Marks m = RunOnce(data);
    if (m.ready < 0) {
      state.SkipWithError("the demo did not reach \"demo ready\"");
      break;
    }
    state.SetIterationTime(m.ready);
    sum.root += m.root;
    sum.scripts += m.scripts - m.root;
    sum.ready += m.ready - m.scripts;
    ++n;
  }
  fs::remove_all(data);
  if (n == 0) return;
  // Milliseconds per phase, averaged over the iterations of this repetition.
  state.counters["toRoot_ms"] = 1000 * sum.root / n;
  state.counters["toScripts_ms"] = 1000 * sum.scripts / n;
  state.counters["toReady_ms"] = 1000 * sum.ready / n;
}
BENCHMARK(BM_WarmBootToDemoReady)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
