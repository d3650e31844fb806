// Whole-program runs of `morlune run` against loopback CDNs built from the demo
// game by the real morlune-pack: the boot from the logo scene to the demo's
// "demo ready", over nginx and over the fault server (which also counts what
// was fetched). The demo quits by itself once ready, so each run ends on its own.
// Runs take the real clock, except the one that shows a virtual-time run is
// reproducible (there every transfer completes in the frame after its start).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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
constexpr const char* kVmReleased = "[log] 脚本虚拟机已释放";
constexpr const char* kApkInfoPath = "/apk/pelto/tqen/apkinfo.json";
// The installer check's report of what it read.
constexpr const char* kCheckLine = "[log] Application.version:1.0.0.0, data.curver.fixver:";
// An installer newer than the application's own 1.0.0.0 may run: the player must update.
constexpr const char* kNewerInstaller =
    R"({"path": "pelto/tqen", "fixver": "1.0.0.1", "ver": "1.1.0.0", "url": "https://cdn.example/morlune-1.1.apk", "size": "35.5"})";
constexpr const char* kUpdateQuestion = "[?] 检测到新版本（1.1.0.0）安装包需要下载，共35.5MB，是否下载？";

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
    // The demo game as the build packs it (the pack tool adds the common loader itself).
    fs::copy(MORLUNE_CONTENT_DIR "/demo", cdn.content(), fs::copy_options::recursive);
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

  // Packs the demo with `apk` as the installer block of its pack.json.
  void BuildWithInstaller(const std::string& apk) {
    std::string pack = testkit::ReadWholeFile(cdn.content() / "pack.json");
    const size_t at = pack.find("\"apk\"");
    ASSERT_NE(at, std::string::npos) << pack;
    pack.replace(at, pack.find('}', at) + 1 - at, "\"apk\": " + apk);
    cdn.PackJson(pack);
    cdn.Build(1);
  }
  // Fetches of the installer version file.
  static int InstallerChecks(const testkit::FaultServer& server) { return server.RequestCount(kApkInfoPath); }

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
  // The end of the run destroyed the boot component, which released the VM.
  EXPECT_EQ(Count(r.log, kVmReleased), 1) << r.log;
  EXPECT_GT(r.log.find(kVmReleased), r.log.find(kReady)) << r.log;
  // Everything the boot fetched is now in the cache.
  EXPECT_TRUE(fs::exists(data() / "assetbundleconfiglist.ab"));
  EXPECT_TRUE(fs::exists(data() / "tsbytes" / "root.ab"));
  EXPECT_TRUE(fs::exists(data() / "tsbytes" / "zyn.ab"));
}

TEST_F(BootE2E, ErrorLinesCarryTheVersionOfTheLoadedCatalogue) {
  // The root script logs an error once the boot has loaded catalogue version 3.
  const std::string root = testkit::ReadWholeFile(cdn.content() / "tsbytes/root.js");
  cdn.File("tsbytes/root.js", "Game.Log.logError('version probe');\n" + root);
  cdn.Build(3);
  testkit::FaultServer server(cdn.out() / "cdn");
  server.Start();
  const RunResult r = Run(server.Url("/"));
  EXPECT_EQ(r.exitCode, 0) << r.log;
  EXPECT_EQ(Count(r.log, "[error] <v:3.0>version probe"), 1) << r.log;
  EXPECT_EQ(Count(r.log, "<v:-1."), 0) << r.log;
}

// What a game developer does with the tool alone: pack the content folder as it stands, boot it over file://.
TEST_F(BootE2E, TheContentFolderPackedByThePackToolAloneBootsToItsRootScript) {
  const fs::path out = dir.path() / "out";
  const int packed = testkit::RunToEnd(
      {MORLUNE_PACK_EXE, "build", MORLUNE_CONTENT_DIR "/demo", "--out", out.string(), "--version", "1", "--quiet"},
      dir.path() / "pack.log");
  ASSERT_EQ(packed, 0) << testkit::ReadWholeFile(dir.path() / "pack.log");
  const fs::path log = dir.path() / "run.log";
  const int rc = testkit::RunToEnd({MORLUNE_EXE, "run", "--cdn", "file://" + (out / "cdn").string() + "/", "--buildin",
                                    (out / "buildin").string(), "--data", data().string(), "--seconds", "60"},
                                   log);
  const std::string text = testkit::ReadWholeFile(log);
  EXPECT_EQ(rc, 0) << text;
  EXPECT_EQ(Count(text, kReady), 1) << text;
  EXPECT_EQ(text.find("script bundle not loaded"), std::string::npos) << text;
}

TEST_F(BootE2E, AVirtualTimeRunOverNginxBootsToTheEndAndLogsTheSameFramesEveryTime) {
  cdn.Build(1);
  testkit::NginxServer nginx(cdn.out() / "cdn", dir.path() / "nginx");
  nginx.Start();
  // Every run starts as a first start: no cache; 20 ms of clock per frame, 1500 frames at most.
  std::vector<std::string> logs;
  for (int run = 0; run < 3; ++run) {
    fs::remove_all(data());
    const RunResult r = Run(nginx.HttpUrl("/"), {"--virtual-time", "20", "--frames", "1500"});
    EXPECT_EQ(r.exitCode, 0) << r.log;
    EXPECT_EQ(Count(r.log, kReady), 1) << r.log;
    logs.push_back(r.log);
  }
  // Downloads, unpacking and loads all happened, each at its frame, and the log says so alike.
  EXPECT_NE(logs[0].find("[loading] 请稍候，正在加载启动文件("), std::string::npos) << logs[0];
  EXPECT_EQ(logs[1], logs[0]);
  EXPECT_EQ(logs[2], logs[0]);
}

// A game from nothing but its root script: the tool adds the loader and the start-up templates the boot needs.
TEST_F(BootE2E, AGameOfOneRootScriptBootsWithTheToolsDefaults) {
  testkit::CdnBuilder game;
  game.File("tsbytes/root.js",
            "Game.Log.log('a game of one script');\n"
            "new Game.Timer('quit', 100, 1, function() { VelmarEngine.Application.Quit(0); });\n");
  (void)game.Build(1);
  const fs::path log = dir.path() / "one-script.log";
  const int rc = testkit::RunToEnd(
      {MORLUNE_EXE, "run", "--cdn", "file://" + (game.out() / "cdn").string() + "/", "--buildin",
       (game.out() / "buildin").string(), "--data", (dir.path() / "one-script-data").string(), "--seconds", "60"},
      log);
  const std::string text = testkit::ReadWholeFile(log);
  EXPECT_EQ(rc, 0) << text;
  EXPECT_EQ(Count(text, "[log] a game of one script"), 1) << text;
  EXPECT_EQ(text.find("资源路径不存在"), std::string::npos) << text;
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

TEST_F(BootE2E, SkipCheckDownloadInTheRegisterSkipsTheInstallerCheck) {
  // An installer check that would stop the boot with a question, were it made.
  BuildWithInstaller(kNewerInstaller);
  testkit::FaultServer server(cdn.out() / "cdn");
  server.Start();
  const RunResult r = Run(server.Url("/"), {"--platform", "android", "--set", "register.skipcheckdownload=true"});
  EXPECT_EQ(r.exitCode, 0) << r.log;
  EXPECT_EQ(InstallerChecks(server), 0) << r.log;
  EXPECT_EQ(Count(r.log, kCheckLine), 0) << r.log;
  EXPECT_EQ(Count(r.log, "[?] "), 0) << r.log;
  // The step itself still ran: its progress line, then straight on to the remote catalogue.
  EXPECT_EQ(Count(r.log, "[loading] 请稍候，正在检查更新..."), 1) << r.log;
  EXPECT_EQ(Count(r.log, kReady), 1) << r.log;
}

// Anything but a bool true under the key leaves the check in place, a value of
// another kind included (it must not stop the boot either).
class BootE2EOtherSkipValues : public BootE2E, public ::testing::WithParamInterface<const char*> {};

TEST_P(BootE2EOtherSkipValues, LeaveTheInstallerCheckInPlace) {
  BuildWithInstaller(kNewerInstaller);
  testkit::FaultServer server(cdn.out() / "cdn");
  server.Start();
  const RunResult r = Run(server.Url("/"), {"--platform", "android", "--set",
                                            std::string("register.skipcheckdownload=") + GetParam(), "--no"});
  EXPECT_EQ(InstallerChecks(server), 1) << r.log;
  EXPECT_EQ(Count(r.log, kUpdateQuestion), 1) << r.log;
  EXPECT_EQ(Count(r.log, "[exception]"), 0) << r.log;
  EXPECT_EQ(r.exitCode, 1) << "no to the new installer quits before the scripts\n" << r.log;
}

INSTANTIATE_TEST_SUITE_P(Values, BootE2EOtherSkipValues, ::testing::Values("false", "1", "yes"));

TEST_F(BootE2E, AnInstallerNotNewerThanTheApplicationLetsTheBootGoOnWithoutAsking) {
  BuildWithInstaller(R"({"path": "pelto/tqen", "fixver": "1.0.0.0", "ver": "1.0.0.0", "url": "", "size": "0"})");
  testkit::FaultServer server(cdn.out() / "cdn");
  server.Start();
  const RunResult r = Run(server.Url("/"), {"--platform", "android", "--no"});
  EXPECT_EQ(r.exitCode, 0) << r.log;
  EXPECT_EQ(InstallerChecks(server), 1) << r.log;
  EXPECT_EQ(Count(r.log, std::string(kCheckLine) + "1.0.0.0, data.curver.ver:1.0.0.0"), 1) << r.log;
  EXPECT_EQ(Count(r.log, "[?] "), 0) << r.log;
  EXPECT_EQ(Count(r.log, kReady), 1) << r.log;
}

TEST_F(BootE2E, YesToANewerInstallerHandsItsUrlAndSizeInBytesToTheDownloaderAndTheBootStops) {
  BuildWithInstaller(kNewerInstaller);
  testkit::FaultServer server(cdn.out() / "cdn");
  server.Start();
  // The boot waits for the installer from here on: the run ends at its time limit.
  const RunResult r = Run(server.Url("/"), {"--platform", "android", "--yes", "--seconds", "10"});
  EXPECT_EQ(Count(r.log, std::string(kCheckLine) + "1.0.0.1, data.curver.ver:1.1.0.0"), 1) << r.log;
  EXPECT_EQ(Count(r.log, kUpdateQuestion), 1) << r.log;
  // 35.5 MB in bytes.
  EXPECT_EQ(Count(r.log, "[log] DownLoader.download url=https://cdn.example/morlune-1.1.apk size=37224448"), 1)
      << r.log;
  EXPECT_EQ(Count(r.log, "加载更新列表"), 0) << "the boot went past the installer check\n" << r.log;
  EXPECT_EQ(Count(r.log, kReady), 0) << r.log;
  EXPECT_EQ(r.exitCode, 1) << "the scripts never started\n" << r.log;
}

TEST_F(BootE2E, NoToANewerInstallerQuitsTheApplication) {
  BuildWithInstaller(kNewerInstaller);
  testkit::FaultServer server(cdn.out() / "cdn");
  server.Start();
  const RunResult r = Run(server.Url("/"), {"--platform", "android", "--no"});
  EXPECT_EQ(Count(r.log, kUpdateQuestion), 1) << r.log;
  EXPECT_EQ(Count(r.log, "DownLoader.download"), 0) << r.log;
  EXPECT_EQ(Count(r.log, kReady), 0) << r.log;
  EXPECT_EQ(r.exitCode, 1) << r.log;
}

TEST_F(BootE2E, AMalformedInstallerFileIsReportedAndTheBootGoesOn) {
  cdn.Build(1);
  const std::string broken = R"({"curver": {"fixver": "9.0.0.0", )";
  std::ofstream(cdn.out() / "cdn" / fs::path(kApkInfoPath).relative_path(), std::ios::binary | std::ios::trunc)
      << broken;
  testkit::FaultServer server(cdn.out() / "cdn");
  server.Start();
  const RunResult r = Run(server.Url("/"), {"--platform", "android", "--no"});
  EXPECT_EQ(r.exitCode, 0) << r.log;
  EXPECT_EQ(InstallerChecks(server), 1) << r.log;
  const size_t error = r.log.find("[error] error:");
  ASSERT_NE(error, std::string::npos) << r.log;
  EXPECT_NE(r.log.find(", content:" + broken, error), std::string::npos) << r.log;
  EXPECT_EQ(Count(r.log, "[?] "), 0) << r.log;
  EXPECT_EQ(Count(r.log, kReady), 1) << r.log;
}

TEST_F(BootE2E, AnSdkDestroyMessageRunsTheTeardownOnceAndTheRealDestructionReleasesNothingMore) {
  cdn.Build(1);
  testkit::FaultServer server(cdn.out() / "cdn");
  server.Start();
  // The demo stays up after "demo ready" for the platform's message; the run
  // then ends at its time limit, destroying the boot component for real.
  const std::string destroy = R"({"msgtype": 13, "reason": "activity destroyed"})";
  const RunResult r =
      Run(server.Url("/"), {"--set", "register.demo.stay=true", "--sdk-message", "9:" + destroy, "--seconds", "10"});
  EXPECT_EQ(r.exitCode, 0) << r.log;
  const size_t ready = r.log.find(kReady);
  const size_t sent = r.log.find("[log] platform: SDK message " + destroy);
  ASSERT_NE(ready, std::string::npos) << r.log;
  ASSERT_NE(sent, std::string::npos) << r.log;
  ASSERT_LT(ready, sent) << "the boot was not done when the message came\n" << r.log;
  // The scripts' handler got it, then the teardown ran: the scripts' own
  // teardown handler, then the VM's release. Once each, the real destruction included.
  EXPECT_EQ(Count(r.log, "[log] Send to ts"), 1) << r.log;
  EXPECT_EQ(Count(r.log, "[log] SDK 消息：" + destroy), 1) << r.log;
  EXPECT_EQ(Count(r.log, "[log] demo teardown"), 1) << r.log;
  EXPECT_EQ(Count(r.log, kVmReleased), 1) << r.log;
  EXPECT_LT(sent, r.log.find("[log] SDK 消息：")) << r.log;
  EXPECT_LT(r.log.find("[log] SDK 消息："), r.log.find("[log] demo teardown")) << r.log;
  EXPECT_LT(r.log.find("[log] demo teardown"), r.log.find(kVmReleased)) << r.log;
}

}  // namespace
