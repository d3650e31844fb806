// Script loops calling into the host: a wrapped static method with four
// numeric arguments and a wrapped vector property, each beside a plain
// cs_function (registered with zyn_reg_function, reading its arguments with
// zyn_reqnum) that does the same host work. Also the time of
// ZynScriptManager::Register on a fresh VM. Prints ns/call and the ratios.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "apps/morlune/ExecCommand.h"
#include "bench/support/MedianTimes.h"
#include "engine/core/Log.h"
#include "engine/loop/Player.h"
#include "engine/platform/FileUtil.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "host/script/Engine.h"
#include "host/script/ZynScriptManager.h"
#include "host/wrap/WrapCore.h"

namespace {

using game::Native;

constexpr int kCallsPerLoop = 10000;

// ---- the host work -------------------------------------------------------------------

double gSink = 0;

double Work4(double a, double b, double c, double d) {
  gSink = a + b * c - d;
  return gSink;
}

MORLUNE_STATIC_CLASS(BenchClass, "Host")

int RawWork4(zyn_context* ctx) {
  double r = Work4(zyn_reqnum(ctx, 0), zyn_reqnum(ctx, 1), zyn_reqnum(ctx, 2), zyn_reqnum(ctx, 3));
  zyn_pushnum(ctx, r);
  return 1;
}

/// `this.position` by hand: the bound transform, its position in a new box.
int RawPosition(zyn_context* ctx) {
  zyn_pushself(ctx);
  void* self = zyn_getptr(ctx, -1);
  zyn_pop(ctx);
  auto* t = static_cast<velmar::Transform*>(game::BindObjectsMgr::GetCsObject(self));
  if (!t) return zyn_throwerr(ctx, "not a transform");
  auto box = velmar::MakeRef<game::Agent<velmar::Vector3>>(t->position());
  game::Bind::PushCsObject(ctx, box.Get(), "VelmarEngine.Vector3");
  return 1;
}

// ---- one VM with every class, the bench class and the raw functions ----------------------

struct Vm {
  game::Engine engine;
  velmar::Ref<velmar::SceneObject> go;
  Vm() {
    velmar::Player::Reset();
    auto inner = velmar::FileUtil::ReadAll(game::ContentDir() + "/common/zyn/inner.js");
    if (!inner) throw std::runtime_error("inner loader not found under " + game::ContentDir());
    std::vector<uint8_t> loader = *inner;
    engine.Create(
        "tsbytes/", "bytes", [loader](const std::string&) { return loader; },
        [](const std::string& m) { std::fprintf(stderr, "%s\n", m.c_str()); });
    game::ZynScriptManager::Register(engine.ctx);
    zyn_context* c = engine.ctx;
    Native::reg_start(c);
    Native::reg_mod_start(c, "Bench");
    game::wrap::ClassDef<BenchClass>("Bench", "Host").static_method<&Work4>("Work4").Register(c);
    Native::reg_mod_end(c);
    zyn_reg_function(c, "rawWork4", &RawWork4, 4);
    Native::reg_end(c);
    // The raw getter sits on the same prototype as the wrapped one, so both reads walk the same chain.
    Run("Object.defineProperty(VelmarEngine.Transform.prototype, 'rawPosition', { get: rawPositionFn });",
        &RawPosition);
    go = velmar::SceneObject::Create("bench");
    go->transform()->SetPosition({1, 2, 3});
    game::ZynScriptManager::PushObject(c, go->transform());
    SetGlobal("tr");
    Run("wrappedCall = function (n) { var f = Bench.Host.Work4, s = 0;"
        "  for (var i = 0; i < n; i++) s += f(i, 1, 2, 3); return s; };"
        "rawCall = function (n) { var f = rawWork4, s = 0;"
        "  for (var i = 0; i < n; i++) s += f(i, 1, 2, 3); return s; };"
        "wrappedGet = function (n) { var t = tr, s = 0;"
        "  for (var i = 0; i < n; i++) s += t.position.y; return s; };"
        "rawGet = function (n) { var t = tr, s = 0;"
        "  for (var i = 0; i < n; i++) s += t.rawPosition.y; return s; };"
        "emptyLoop = function (n) { var f = function (a, b, c, d) { return a; }, s = 0;"
        "  for (var i = 0; i < n; i++) s += f(i, 1, 2, 3); return s; };");
  }
  ~Vm() {
    engine.OnTeardown();
    game::ZynScriptManager::Destroy();
    velmar::Player::Reset();
  }
  void SetGlobal(const char* name) {
    zyn_context* c = engine.ctx;
    Native::pushglobalobj(c);
    Native::clone(c, -2);
    Native::putfieldstr(c, -2, name);
    Native::pop(c);
    Native::pop(c);
  }
  void Run(const std::string& src, cs_function extra = nullptr) {
    zyn_context* c = engine.ctx;
    if (extra) {
      Native::pushcfun(c, extra, 0);
      SetGlobal("rawPositionFn");
    }
    Native::pushstr(c, "bench");
    if (Native::compilelstr(c, 0, src.data(), src.size()) != 0 || Native::pcall(c, 0) != 0)
      throw std::runtime_error(Native::tostr(c, -1));
    Native::pop(c);
  }
  void Loop(const char* fn, int n) {
    zyn_context* c = engine.ctx;
    Native::pushglobalobj(c);
    Native::getfieldstr(c, -1, fn);
    Native::pushint(c, n);
    if (Native::pcall(c, 1) != 0) throw std::runtime_error(Native::tostr(c, -1));
    benchmark::DoNotOptimize(Native::tostr(c, -1));
    Native::pop(c);
    Native::pop(c);
  }
};

Vm& V() {
  static Vm* vm = new Vm();
  return *vm;
}

void Loop(benchmark::State& state, const char* fn) {
  Vm& vm = V();
  for (auto _ : state) vm.Loop(fn, kCallsPerLoop);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kCallsPerLoop);
  state.counters["ns/call"] = benchmark::Counter(static_cast<double>(state.iterations()) * kCallsPerLoop,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Static4_Wrapped(benchmark::State& s) { Loop(s, "wrappedCall"); }
void BM_Static4_Raw(benchmark::State& s) { Loop(s, "rawCall"); }
void BM_VectorProperty_Wrapped(benchmark::State& s) { Loop(s, "wrappedGet"); }
void BM_VectorProperty_Raw(benchmark::State& s) { Loop(s, "rawGet"); }
void BM_ScriptCall_Floor(benchmark::State& s) { Loop(s, "emptyLoop"); }

/// Every class and enumeration into a fresh VM (the VM's creation is not timed).
void BM_Register(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    zyn_context* c = zyn_create();
    zyn_refsetup(c);
    Native::s_dtor = &game::BindObjectsMgr::dtor;
    state.ResumeTiming();
    game::ZynScriptManager::Register(c);
    state.PauseTiming();
    game::BindObjectsMgr::ForgetTypeCache();
    zyn_destroy(c);
    game::ZynScriptManager::Destroy();
    state.ResumeTiming();
  }
}

BENCHMARK(BM_Static4_Wrapped)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Static4_Raw)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_VectorProperty_Wrapped)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_VectorProperty_Raw)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ScriptCall_Floor)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Register)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

/// Keeps each benchmark's median over its repetitions (the machine may be busy) for the ratios.
}  // namespace

int main(int argc, char** argv) {
  velmar::Log::SetEchoToStderr(false);
  benchmark::Initialize(&argc, argv);
  benchsupport::MedianTimes reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto& t = reporter.times;
  auto perCall = [&](const char* name) { return t.count(name) ? t[name] * 1000.0 / kCallsPerLoop : 0.0; };
  std::printf("\n");
  for (const char* what : {"Static4", "VectorProperty"}) {
    std::string w = std::string("BM_") + what + "_Wrapped", r = std::string("BM_") + what + "_Raw";
    if (!t.count(w) || !t.count(r)) continue;
    std::printf("%-15s wrapped %7.1f ns/call  raw %7.1f ns/call  ratio %.2f\n", what, perCall(w.c_str()),
                perCall(r.c_str()), t[w] / t[r]);
  }
  if (t.count("BM_ScriptCall_Floor"))
    std::printf("(a script-to-script call of the same loop: %.1f ns/call)\n", perCall("BM_ScriptCall_Floor"));
  if (t.count("BM_Register")) std::printf("ZynScriptManager::Register: %.3f ms\n", t["BM_Register"]);
  benchmark::Shutdown();
  return 0;
}
