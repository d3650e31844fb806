// Killed at any moment: `morlune run` of the demo against loopback nginx, stopped with SIGKILL at 100
// moments spread evenly over a cold start (50) and over an update with a diff (50) — catalogue writes,
// bundle stores, the diff merge, the built-in unpack and download marks all fall among them. After every
// kill the cache must check out (CacheCheck), and a run after it must reach "demo ready" on that cache
// and leave it sound. The figures go to the test's output: "100 kills, N corrupted caches".
// Runs take the real clock: what is killed is real file and network work in another process. The logo
// scene is the boot scene itself (a resources folder of the test's), so that no splash delay dilutes the
// moments; the run after each kill ends once it is "demo ready".
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/CacheCheck.h"
#include "tests/support/CdnBuilder.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/NginxServer.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kReady = "[log] demo ready";
constexpr int kKillsPerPhase = 50;

class KillE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy(MORLUNE_CONTENT_DIR "/demo", cdn.content(), fs::copy_options::recursive);
    cdn.File("tsbytes/zyn/inner.js", testkit::ReadWholeFile(MORLUNE_CONTENT_DIR "/common/zyn/inner.js"));
  }

  std::vector<std::string> Argv(const fs::path& data) {
    return {MORLUNE_EXE, "run",         "--cdn", cdnUrl,        "--buildin", installed.string(), "--resources",
            resources.string(), "--data", data.string(), "--seconds", "60"};
  }
  fs::path Log() { return dir.path() / ("run-" + std::to_string(runs % 4) + ".log"); }

  // A run on `data` until it is "demo ready" (then stopped); returns how long that took, failing the test
  // when it never gets there.
  Clock::duration RunToReady(const fs::path& data, const std::string& what) {
    const fs::path log = Log();
    ++runs;
    fs::remove(log);
    const auto start = Clock::now();
    testkit::ChildProcess child(Argv(data), log);
    bool ready = false;
    while (!(ready = testkit::ReadWholeFile(log).find(kReady) != std::string::npos) && child.Running()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const auto took = Clock::now() - start;
    EXPECT_TRUE(ready || testkit::ReadWholeFile(log).find(kReady) != std::string::npos)
        << what << "\n" << testkit::ReadWholeFile(log);
    child.Stop();
    return took;
  }

  // One kill `after` the start of a run on `data`; then the check, and a run to "demo ready" on what was
  // left, checked again. Returns the faults the kill left.
  std::vector<std::string> KillAndRecover(const fs::path& data, Clock::duration after, const std::string& what) {
    {
      const fs::path log = Log();
      ++runs;
      fs::remove(log);
      testkit::ChildProcess child(Argv(data), log);
      std::this_thread::sleep_until(Clock::now() + after);
      child.Kill();
    }
    std::vector<std::string> faults = check.Check(data);
    RunToReady(data, what + ", the run after the kill");
    int temporaries = 0;
    const std::vector<std::string> after2 = check.Check(data, &temporaries);
    EXPECT_TRUE(after2.empty()) << what << ", after the recovery run: " << after2.front();
    leftTemporaries += temporaries;
    return faults;
  }

  // Kills spread over a phase whose whole run takes `span`, each on a fresh copy of `start` (or an empty
  // folder); counts the corrupted caches.
  void Phase(const std::string& name, const fs::path* start, Clock::duration span) {
    for (int i = 0; i < kKillsPerPhase; ++i) {
      const fs::path data = dir.path() / (name + "-" + std::to_string(i));
      if (start) fs::copy(*start, data, fs::copy_options::recursive);
      const auto after = span * (2 * i + 1) / (2 * kKillsPerPhase);
      const std::string what =
          name + " kill " + std::to_string(i) + " at " +
          std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(after).count()) + " ms";
      const std::vector<std::string> faults = KillAndRecover(data, after, what);
      ++kills;
      if (!faults.empty()) {
        ++corrupted;
        ADD_FAILURE() << what << " left a corrupted cache: " << faults.front();
      }
      fs::remove_all(data);
    }
  }

  testkit::TempDir dir;
  testkit::CdnBuilder cdn;
  testkit::CacheCheck check;
  std::string cdnUrl;
  fs::path installed;
  fs::path resources;
  int runs = 0;
  int kills = 0;
  int corrupted = 0;
  int leftTemporaries = 0;
};

TEST_F(KillE2E, AHundredKillsOverAColdStartAndAnUpdateLeaveNoCorruptedCache) {
  cdn.Build(1);
  resources = dir.path() / "resources";
  fs::create_directories(resources);
  const std::string boot = testkit::ReadWholeFile(MORLUNE_DEMO_RESOURCES "/root.json");
  ASSERT_FALSE(boot.empty());
  for (const char* scene : {"logo.json", "root.json"}) {
    std::FILE* f = std::fopen((resources / scene).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(boot.data(), 1, boot.size(), f);
    std::fclose(f);
  }
  installed = dir.path() / "installed";
  fs::copy(cdn.out() / "buildin", installed, fs::copy_options::recursive);
  testkit::NginxServer nginx(cdn.out() / "cdn", dir.path() / "nginx");
  nginx.Start();
  cdnUrl = nginx.HttpUrl("/");
  check.Learn(cdn.out());

  // Cold start: an empty data folder, the built-in package unpacked, the scripts downloaded.
  const fs::path v1 = dir.path() / "v1";
  const auto cold = RunToReady(v1, "cold start");
  ASSERT_TRUE(check.Check(v1).empty()) << check.Check(v1).front();
  Phase("cold", nullptr, cold);

  // Update: version 2 changes scripts and the loading view (the boot restarts), adds a bundle; the cache of
  // version 1 gets the diff, the new bundles and their marks.
  std::string view = testkit::ReadWholeFile(cdn.content() / "ui/LoadingView.prefab");
  view.replace(view.find("\"fontSize\": 20"), 14, "\"fontSize\": 24");
  cdn.File("ui/LoadingView.prefab", view);
  cdn.File("tsbytes/demo/timers.js", testkit::ReadWholeFile(cdn.content() / "tsbytes/demo/timers.js") + "\n// 2\n");
  cdn.File("tsbytes/root.js", testkit::ReadWholeFile(cdn.content() / "tsbytes/root.js") + "\n// 2\n");
  cdn.Build(2);
  check.Learn(cdn.out());
  const fs::path probe = dir.path() / "probe";
  fs::copy(v1, probe, fs::copy_options::recursive);
  const auto update = RunToReady(probe, "update");
  ASSERT_TRUE(check.Check(probe).empty()) << check.Check(probe).front();
  Phase("update", &v1, update);

  std::printf("%d kills, %d corrupted caches (cold start %lld ms, update %lld ms; %d temporary files left)\n",
              kills, corrupted, static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(cold).count()),
              static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(update).count()),
              leftTemporaries);
  EXPECT_EQ(corrupted, 0);
}

}  // namespace

namespace {

// The checker itself: each kind of damage a kill could leave is found in a sound cache.
TEST(CacheCheck, FindsEachKindOfDamage) {
  testkit::TempDir dir;
  testkit::CdnBuilder cdn;
  fs::copy(MORLUNE_CONTENT_DIR "/demo", cdn.content(), fs::copy_options::recursive);
  cdn.File("tsbytes/zyn/inner.js", testkit::ReadWholeFile(MORLUNE_CONTENT_DIR "/common/zyn/inner.js"));
  const testkit::PackResult pack = cdn.Build(1);
  const fs::path sound = dir.path() / "sound";
  ASSERT_EQ(testkit::RunToEnd({MORLUNE_EXE, "run", "--cdn", "file://" + pack.cdn.string() + "/", "--buildin",
                               pack.buildin.string(), "--data", sound.string(), "--seconds", "60"},
                              dir.path() / "run.log"),
            0)
      << testkit::ReadWholeFile(dir.path() / "run.log");
  testkit::CacheCheck check;
  check.Learn(cdn.out());
  ASSERT_EQ(check.Check(sound), std::vector<std::string>{});

  auto write = [](const fs::path& file, const std::string& bytes) {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  };
  const struct {
    const char* name;
    std::function<void(const fs::path&)> damage;
    const char* fault;
  } cases[] = {
      {"a marked bundle cut short",
       [](const fs::path& d) { fs::resize_file(d / "tsbytes/root.ab", fs::file_size(d / "tsbytes/root.ab") / 2); },
       "tsbytes/root.ab is marked downloaded but is not the file of hash"},
      {"a marked bundle gone", [](const fs::path& d) { fs::remove(d / "tsbytes/root.ab"); },
       "tsbytes/root.ab is marked downloaded but missing"},
      {"half a file at a bundle's name", [&](const fs::path& d) { write(d / "tsbytes/zyn.ab", "half"); },
       "tsbytes/zyn.ab"},
      {"a version file ahead of the catalogue", [&](const fs::path& d) { write(d / "version.txt", "\xEF\xBB\xBF" "7"); },
       "version.txt says 7"},
      {"a catalogue that does not read", [&](const fs::path& d) { write(d / "assetbundleconfiglist.ab", "xx"); },
       "the cache catalogue does not read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path data = dir.path() / "damaged";
    fs::remove_all(data);
    fs::copy(sound, data, fs::copy_options::recursive);
    c.damage(data);
    const std::vector<std::string> faults = check.Check(data);
    ASSERT_FALSE(faults.empty());
    bool named = false;
    for (const std::string& f : faults) named = named || f.find(c.fault) != std::string::npos;
    EXPECT_TRUE(named) << faults.front();
  }
}

}  // namespace
