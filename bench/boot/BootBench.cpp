// A warm boot of the demo game: `morlune run` over the demo packed into the
// build tree, from process start to the root script's "demo ready", after one
// cold run has filled the cache. Each repetition is one whole process; the
// counters split its wall time into the start-up phases as the log shows them:
//   toRoot    start → the boot scene's installer check line (the logo scene's 3.5 s, the
//             built-in package check, local catalogue, loading view)
//   toScripts → the root script's greeting (remote catalogue, start-up UI check, script bundles, VM)
//   toReady   → "demo ready" (the demo's timers and its panel request)
// Run with --benchmark_repetitions to get the median the report prints.
//
// After the runs the host's own work is printed phase by phase, averaged over every warm run, as the program
// reports it with --boot-phases: the frame loop's busy time (what the host did, without the waits that pace
// frames, the logo's specified delay or downloads on other threads), the process's CPU time over all threads,
// and the wall time of each phase; then the total of the host's work beside its budget of 100 ms, and the
// peak resident memory of a warm boot.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <map>
#include <cstdio>
#include <cstdlib>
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
  long maxRssKb = 0;                           // peak resident memory of the process
};

// Sums of the phase rows of every warm run, in the order the phases first appeared.
struct PhaseSums {
  double busy = 0, cpu = 0, wall = 0;
  double frames = 0;
  int runs = 0;
};
std::vector<std::string> gPhaseOrder;
std::map<std::string, PhaseSums> gPhases;
bool gCollect = false;
double gRssSumKb = 0;
long gRssMaxKb = 0;
int gRssRuns = 0;

// "boot phase: <name> <busy> <cpu> <wall> <frames>"; the name may hold spaces, the four numbers end the line.
void ParsePhaseLine(std::string_view line) {
  constexpr std::string_view kTag = "boot phase: ";
  const size_t at = line.find(kTag);
  if (at == std::string_view::npos) return;
  std::string rest(line.substr(at + kTag.size()));
  while (!rest.empty() && (rest.back() == '\n' || rest.back() == '\r')) rest.pop_back();
  std::vector<std::string> words;
  size_t i = 0;
  while (i < rest.size()) {
    const size_t j = rest.find(' ', i);
    const std::string w = rest.substr(i, j == std::string::npos ? std::string::npos : j - i);
    if (!w.empty()) words.push_back(w);
    if (j == std::string::npos) break;
    i = j + 1;
  }
  if (words.size() < 5) return;  // the header or the total
  char* end = nullptr;
  const double busy = std::strtod(words[words.size() - 4].c_str(), &end);
  if (end == words[words.size() - 4].c_str()) return;
  std::string name;
  for (size_t k = 0; k + 4 < words.size(); ++k) name += (k ? " " : "") + words[k];
  if (!gPhases.contains(name)) gPhaseOrder.push_back(name);
  PhaseSums& p = gPhases[name];
  p.busy += busy;
  p.cpu += std::strtod(words[words.size() - 3].c_str(), nullptr);
  p.wall += std::strtod(words[words.size() - 2].c_str(), nullptr);
  p.frames += std::strtod(words[words.size() - 1].c_str(), nullptr);
  ++p.runs;
}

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
  std::vector<std::string> args{MORLUNE_EXE, "run", "--data", dataArg, "--seconds", "60", "--boot-phases"};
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
    if (gCollect) ParsePhaseLine(l);
  }
  std::fclose(in);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  m.maxRssKb = usage.ru_maxrss;
  return m;
}

void BM_WarmBootToDemoReady(benchmark::State& state) {
  const fs::path data = fs::temp_directory_path() / ("morlune-bench-boot-" + std::to_string(getpid()));
  fs::remove_all(data);
  gCollect = false;
  RunOnce(data);  // the cold run fills the cache
  gCollect = true;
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
    gRssSumKb += double(m.maxRssKb);
    gRssMaxKb = std::max(gRssMaxKb, m.maxRssKb);
    ++gRssRuns;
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

void PrintPhases() {
  if (gPhaseOrder.empty()) {
    std::printf("\nno phase table in the output (is morlune built with --boot-phases?)\n");
    return;
  }
  std::printf("\nThe host's own work of a warm boot, per phase (mean of %d runs; busy = the frame loop's work,\n"
              "cpu = the whole process over all threads, wall = the phase's length, waits included)\n",
              gPhases[gPhaseOrder.front()].runs);
  std::printf("%-22s %9s %9s %10s %8s\n", "phase", "busy ms", "cpu ms", "wall ms", "frames");
  double busy = 0, cpu = 0, wall = 0;
  for (const std::string& name : gPhaseOrder) {
    const PhaseSums& p = gPhases[name];
    const double r = p.runs;
    std::printf("%-22s %9.2f %9.2f %10.2f %8.1f\n", name.c_str(), p.busy / r, p.cpu / r, p.wall / r, p.frames / r);
    busy += p.busy / r;
    cpu += p.cpu / r;
    wall += p.wall / r;
  }
  std::printf("%-22s %9.2f %9.2f %10.2f\n", "total", busy, cpu, wall);
  // Before the first frame (process start, set-up) the loop is not running: there the CPU time is the host's work.
  double work = 0;
  for (const std::string& name : gPhaseOrder) {
    const PhaseSums& p = gPhases[name];
    work += (p.busy > 0 ? p.busy : p.cpu) / p.runs;
  }
  std::printf("host's own work (busy time, CPU time where no frame runs): %.2f ms = %.2fx the 100 ms budget\n", work,
              work / 100.0);
  if (gRssRuns > 0) {
    std::printf("peak resident memory of a warm boot: %.1f MB mean, %.1f MB at most (%d runs)\n",
                gRssSumKb / gRssRuns / 1024.0, double(gRssMaxKb) / 1024.0, gRssRuns);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  PrintPhases();
  benchmark::Shutdown();
  return 0;
}
