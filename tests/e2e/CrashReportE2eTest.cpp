// A child `morlune run` of the demo that dies of a fatal signal leaves one crash report under its data
// folder's "crash/", carrying the user id it was given, the signal and the last log lines; then it dies of
// that signal as it would have without the reporter.
#include <gtest/gtest.h>

#include <csignal>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/CdnBuilder.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

TEST(CrashReportE2e, AFatalSignalInARunningClientWritesOneReportWithTheUserId) {
  testkit::TempDir dir;
  testkit::CdnBuilder cdn;
  fs::copy(MORLUNE_CONTENT_DIR "/demo", cdn.content(), fs::copy_options::recursive);
  cdn.File("tsbytes/zyn/inner.js", testkit::ReadWholeFile(MORLUNE_CONTENT_DIR "/common/zyn/inner.js"));
  const testkit::PackResult pack = cdn.Build(1);
  const fs::path data = dir.path() / "data";
  const fs::path log = dir.path() / "run.log";

  const struct {
    int sig;
    const char* text;
  } cases[] = {{SIGSEGV, "signal: SIGSEGV (11)"}, {SIGABRT, "signal: SIGABRT (6)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    fs::remove_all(data / "crash");
    fs::remove(log);
    // The demo stays once ready, so that the signal finds it running the scripts.
    testkit::ChildProcess child({MORLUNE_EXE, "run", "--cdn", "file://" + pack.cdn.string() + "/", "--buildin",
                                 pack.buildin.string(), "--data", data.string(), "--set", "register.demo.stay=true",
                                 "--user-id", "hero-42", "--seconds", "60"},
                                log);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (testkit::ReadWholeFile(log).find("[log] demo ready") == std::string::npos && child.Running() &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(child.Running()) << testkit::ReadWholeFile(log);
    EXPECT_EQ(child.Kill(c.sig), 128 + c.sig) << "the client dies of the signal";

    std::vector<fs::path> reports;
    for (const auto& e : fs::directory_iterator(data / "crash")) reports.push_back(e.path());
    ASSERT_EQ(reports.size(), 1u);
    const std::string report = testkit::ReadWholeFile(reports[0]);
    EXPECT_NE(report.find("morlune crash report\n"), std::string::npos) << report;
    EXPECT_NE(report.find(c.text), std::string::npos) << report;
    EXPECT_NE(report.find("\nuser: hero-42\n"), std::string::npos) << report;
    EXPECT_NE(report.find("demo ready"), std::string::npos) << "the last log lines\n" << report;
  }
}

}  // namespace
