#include "host/boot/BootPhases.h"

#include <time.h>

#include <chrono>
#include <cstdio>

#include "engine/loop/Player.h"

namespace game {

namespace {

struct Sample {
  double wall = 0, busy = 0, cpu = 0;
  uint64_t frames = 0;
};

struct State {
  bool enabled = false;
  bool reported = false;
  bool open = false;  // a phase has begun and not yet ended
  std::string current;
  Sample begin;
  std::vector<BootPhases::Phase> phases;
};

State& S() {
  static State s;
  return s;
}

Sample Now() {
  Sample s;
  s.wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
  s.busy = velmar::Player::busySeconds() * 1000.0;
  s.frames = velmar::Player::busyFrames();
  timespec cpu{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
  s.cpu = double(cpu.tv_sec) * 1000.0 + double(cpu.tv_nsec) / 1e6;
  return s;
}

void Close(State& s, const Sample& now) {
  if (!s.open) return;
  // The frame counters restart with every Player::Reset; a phase across one counts from zero.
  const double busy = now.busy >= s.begin.busy ? now.busy - s.begin.busy : now.busy;
  const uint64_t frames = now.frames >= s.begin.frames ? now.frames - s.begin.frames : now.frames;
  s.phases.push_back({s.current, busy, now.cpu - s.begin.cpu, now.wall - s.begin.wall, frames});
  s.open = false;
}

}  // namespace

void BootPhases::Enable() noexcept { S().enabled = true; }

bool BootPhases::enabled() noexcept { return S().enabled; }

void BootPhases::Mark(std::string_view name) {
  State& s = S();
  if (!s.enabled || s.reported) return;
  const Sample now = Now();
  // The process's work before the first mark (loading, static set-up) as a phase of its own.
  if (!s.open && s.phases.empty()) s.phases.push_back({"process start", 0, now.cpu, 0, 0});
  Close(s, now);
  s.current = std::string(name);
  s.begin = now;
  s.open = true;
}

void BootPhases::Report() {
  State& s = S();
  if (!s.enabled || s.reported) return;
  Close(s, Now());
  s.reported = true;
  double busy = 0, cpu = 0, wall = 0;
  std::fprintf(stderr, "boot phase: %-22s %9s %9s %9s %7s\n", "phase", "busy ms", "cpu ms", "wall ms", "frames");
  for (const Phase& p : s.phases) {
    std::fprintf(stderr, "boot phase: %-22s %9.2f %9.2f %9.2f %7llu\n", p.name.c_str(), p.busyMs, p.cpuMs, p.wallMs,
                 static_cast<unsigned long long>(p.frames));
    busy += p.busyMs;
    cpu += p.cpuMs;
    wall += p.wallMs;
  }
  std::fprintf(stderr, "boot phase: %-22s %9.2f %9.2f %9.2f\n", "total", busy, cpu, wall);
}

std::vector<BootPhases::Phase> BootPhases::Phases() { return S().phases; }

void BootPhases::ResetForTests() noexcept { S() = State{}; }

}  // namespace game
