// Whole-program runs of `morlune run` against loopback CDNs built from the demo
// game by the real morlune-pack: the boot from the logo scene to the demo's
// "demo ready", over nginx and over the fault server (which also counts what
// was fetched). The demo quits by itself once ready, so each run ends on its own.
// Runs take the real clock: on the virtual one frames would race past the
// network's real latencies.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/CdnBuilder.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FaultServer.h"
#include "tests/support/NginxServer.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testkit::Fault;

constexpr const char* kReady = "[log] demo ready";

// Occurrences of `needle` in `text`.
int Count(const std::string& text, const std::string& needle) {
  int n = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size())) ++n;
  return n;
}

struct RunResult {
  int exitCode = -1;
  std::string log;
};

class BootE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    // The demo game as the build packs it: its content and the common loader.
    fs::copy(MORLUNE_CONTENT_DIR "/demo", cdn.content(), fs::copy_options::recursive);
    cdn.File("tsbytes/zyn/inner.js", testkit::ReadWholeFile(MORLUNE_CONTENT_DIR "/common/zyn/inner.js"));
  }

  // One `morlune run` to its end; `extra` are more options.
  RunResult Run(const std::string& cdnUrl, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> argv{MORLUNE_EXE,          "run",    "--cdn",         cdnUrl,      "--buildin",
                                  Installed().string(), "--data", data().string(), "--seconds", "60"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    const fs::path log = dir.path() / ("run-" + std::to_string(runs++) + ".log");
    RunResult r;
    r.exitCode = testkit::RunToEnd(argv, log);
    r.log = testkit::ReadWholeFile(log);
    return r;
  }
  [[nodiscard]] fs::path data() const { return dir.path() / "data"; }
  // The built-in folder of the installed application: the one of the first
  // build, kept apart because every build rewrites the pack's own.
  fs::path Installed() {
    const fs::path installed = dir.path() / "installed";
    if (!fs::exists(installed)) fs::copy(cdn.out() / "buildin", installed, fs::copy_options::recursive);
    return installed;
  }

  // Requests for bundles (anything but the version file and the installer file).
  static int BundleRequests(const testkit::FaultServer& server) {
    int n = 0;
    for (const std::string& p : server.RequestLog()) {
      if (p.find("version.txt") == std::string::npos && p.find("apkinfo.json") == std::string::npos) ++n;
    }
    return n;
  }

  testkit::TempDir dir;
  testkit::CdnBuilder cdn;
  int runs = 0;
};

TEST_F(BootE2E, FirstStartOverNginxUnpacksTheBuiltInPackageDownloadsTheScriptsAndRunsTheRootScript) {
  cdn.Build(1);
  testkit::NginxServer nginx(cdn.out() / "cdn", dir.path() / "nginx");
  nginx.Start();
  const RunResult r = Run(nginx.HttpUrl("/"));
  EXPECT_EQ(r.exitCode, 0) << r.log;
  EXPECT_EQ(Count(r.log, kReady), 1) << r.log;
  EXPECT_NE(r.log.find("[log] 解压包内资源"), std::string::npos) << r.log;
  EXPECT_NE(r.log.find("[loading] 请稍候，正在检查更新..."), std::string::npos) << r.log;
  EXPECT_NE(r.log.find("你好，Morlune！"), std::string::npos) << r.log;
  // Everything the boot fetched is now in the cache.
  EXPECT_TRUE(fs::exists(data() / "assetbundleconfiglist.ab"));
  EXPECT_TRUE(fs::exists(data() / "tsbytes" / "root.ab"));
  EXPECT_TRUE(fs::exists(data() / "tsbytes" / "zyn.ab"));
}

TEST_F(BootE2E, AWarmSecondStartDownloadsNothing) {
  cdn.Build(1);
  testkit::FaultServer server(cdn.out() / "cdn");
  server.Start();
  const RunResult first = Run(server.Url("/"));
  ASSERT_EQ(first.exitCode, 0) << first.log;
  const int fetched = BundleRequests(server);
  EXPECT_GT(fetched, 0);
  const RunResult second = Run(server.Url("/"));
  EXPECT_EQ(second.exitCode, 0) << second.log;
  EXPECT_EQ(Count(second.log, kReady), 1) << second.log;
  EXPECT_EQ(BundleRequests(server), fetched) << "the warm start fetched bundles";
  EXPECT_EQ(second.log.find("正在加载启动文件("), std::string::npos) << "no script download progress";
}

TEST_F(BootE2E, ANewStartUpUiRestartsTheBootOnceAndTheSecondPassDownloadsNothing) {
  cdn.Build(1);
  testkit::FaultServer server(cdn.out() / "cdn");
  server.Start();
  ASSERT_EQ(Run(server.Url("/")).exitCode, 0);
  // Version 2 changes the loading view's text size only.
  std::string view = testkit::ReadWholeFile(cdn.content() / "ui/LoadingView.prefab");
  view.replace(view.find("\"fontSize\": 20"), 14, "\"fontSize\": 24");
  cdn.File("ui/LoadingView.prefab", view);
  cdn.Build(2);
  const RunResult r = Run(server.Url("/"));
  EXPECT_EQ(r.exitCode, 0) << r.log;
  EXPECT_EQ(Count(r.log, kReady), 1) << r.log;
  // Boot passes: each shows the installer check line once.
  EXPECT_EQ(Count(r.log, "[loading] 请稍候，正在检查更新..."), 2) << r.log;
  // The new view was fetched once, by the first pass; the second pass found it cached
  // (the first version came with the installer).
  int viewFetches = 0;
  for (const std::string& p : server.RequestLog()) viewFetches += p.find("/ui/loadingview_") != std::string::npos;
  EXPECT_EQ(viewFetches, 1) << r.log;
}

TEST_F(BootE2E, TheVersionFileFailingTwiceAsksTwiceAndThenRunsWithYes) {
  cdn.Build(1);
  testkit::FaultServer server(cdn.out() / "cdn");
  server.SetFault("/assets/android/version.txt", Fault::Status(500).FirstOnly(2));
  server.Start();
  const RunResult r = Run(server.Url("/"), {"--yes"});
  EXPECT_EQ(r.exitCode, 0) << r.log;
  EXPECT_EQ(Count(r.log, "[?] 加载更新列表失败，是否重试"), 2) << r.log;
  EXPECT_EQ(Count(r.log, "[warning] 加载更新列表失败："), 2) << r.log;
  EXPECT_EQ(Count(r.log, kReady), 1) << r.log;
}

TEST_F(BootE2E, NoOnARetryBoxQuitsTheApplication) {
  cdn.Build(1);
  testkit::FaultServer server(cdn.out() / "cdn");
  server.SetFault("/assets/android/version.txt", Fault::Status(500));
  server.Start();
  const RunResult r = Run(server.Url("/"), {"--no"});
  EXPECT_EQ(r.exitCode, 1) << r.log;
  EXPECT_EQ(Count(r.log, "[?] 加载更新列表失败，是否重试"), 1) << r.log;
  EXPECT_EQ(Count(r.log, kReady), 0) << r.log;
}

TEST_F(BootE2E, ADamagedLocalCatalogueRestartsTheBootAndRecoversFromTheBuiltInPackage) {
  cdn.Build(1);
  testkit::FaultServer server(cdn.out() / "cdn");
  server.Start();
  ASSERT_EQ(Run(server.Url("/")).exitCode, 0);
  // Garbage of the catalogue's own size: the file is there but does not read.
  const fs::path catalogue = data() / "assetbundleconfiglist.ab";
  ASSERT_TRUE(fs::exists(catalogue));
  dir.Write("data/assetbundleconfiglist.ab", std::string(fs::file_size(catalogue), 0x5a));
  const RunResult r = Run(server.Url("/"));
  EXPECT_EQ(r.exitCode, 0) << r.log;
  EXPECT_EQ(Count(r.log, "[warning] 加载配置表出错："), 1) << r.log;
  // The restart unpacked the built-in package again, then booted to the end.
  EXPECT_EQ(Count(r.log, "[log] 解压包内资源"), 1) << r.log;
  EXPECT_LT(r.log.find("[warning] 加载配置表出错："), r.log.find("[log] 解压包内资源")) << r.log;
  EXPECT_EQ(Count(r.log, kReady), 1) << r.log;
}

}  // namespace
