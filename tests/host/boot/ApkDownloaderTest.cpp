#include "host/boot/ApkDownloader.h"
#include "host/boot/FixedMessageBox.h"

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/loop/Player.h"
#include "engine/net/WebRequest.h"
#include "engine/platform/Application.h"
#include "host/base/Config.h"
#include "host/base/Log.h"
#include "host/boot/SystemSDK.h"
#include "platform/java/DownLoaderStandIn.h"
#include "platform/java/JavaRegistry.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/FaultServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitUntil.h"

namespace game::boot_test {
namespace {

using platform::DownLoaderStandIn;
using velmar::Application;
using velmar::LogType;
using velmar::RuntimePlatform;

// The boot's side of the check: the box is answered by the test.
class TestHost final : public InstallerCheckHost {
 public:
  bool publish = true;
  // When set, the question goes to the real box first. That throws here, so neither `question` nor
  // `answer` is filled.
  bool realBox = false;
  std::vector<std::string> urls;
  // Stays empty until a box is asked for, which makes it one of the two conditions that end
  // `Check`.
  std::optional<std::string> question;
  std::function<void(bool)> answer;
  int quits = 0;

  bool isPublish() const override { return publish; }
  // Records the address and then lets the base class do the real fetch, so the local server and
  // its faults are truly exercised.
  void LoadTextFromFullUrl(const std::string& url, TextCallback callback) override {
    urls.push_back(url);
    InstallerCheckHost::LoadTextFromFullUrl(url, std::move(callback));
  }
  void ShowMessageBox(const std::string& text, std::function<void(bool)> callback) override {
    if (realBox) FixedMessageBox::Show(text, callback);  // the boot's box, here without its template
    question = text;
    answer = std::move(callback);
  }
  void Quit() override { ++quits; }
  // As the message box does: the callback is given up once it has been called.
  void Answer(bool yes) {
    // The callback is moved to a local and the member cleared before the call, so a callback that
    // led to a new question would not have its answer wiped afterwards. A question must be
    // pending: calling an empty `std::function` throws.
    std::function<void(bool)> callback = std::move(answer);
    answer = nullptr;
    callback(yes);
  }
};

// The server's root is the `www` directory, so this file is served as
// /apk/pelto/tqen/apkinfo.json; the middle part equals `Config::apkpath`.
constexpr const char* kInfoPath = "www/apk/pelto/tqen/apkinfo.json";

// The size is a JSON string and not a number, which lets tests pass text such as "abc". Arguments
// are inserted without escaping, so they must not contain quotes or backslashes.
std::string Info(const std::string& fixver, const std::string& size = "35.5",
                 const std::string& url = "https://dl.example.com/tqen-1.0.1.0.apk") {
  return R"({"curver":{"fixver":")" + fixver + R"(","ver":"1.0.1.0","url":")" + url + R"(","size":")" + size + R"("}})";
}

class ApkDownloader : public velmar::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Log::ResetForTests();
    SystemSDK::ResetForTests();
    platform::JavaRegistry::ResetForTests();
    server_.Start();
    Config::SetRemoteResUrl(server_.Url("/"));
    Application::SetPlatform(RuntimePlatform::Android);
    Application::SetVersion("1.0.0.12");
  }
  void TearDown() override {
    server_.Stop();
    velmar::WebRequest::ResetForTests();
    SystemSDK::ResetForTests();
    platform::JavaRegistry::ResetForTests();
    Config::remoteResUrl.clear();
    EngineTest::TearDown();
  }

  // Starts a check and runs frames until the boot goes on or the box is up.
  void Check() {
    downloader_ = std::make_shared<game::ApkDownloader>(host_);
    downloader_->CheckDownload([this] { ++nextSteps_; });
    downloader_.reset();  // the pending callbacks keep it alive
    // A timeout here ends only this helper; the calling test carries on.
    ASSERT_TRUE(testkit::WaitUntil([&] {
      Frames(1);
      return nextSteps_ > 0 || host_->question.has_value();
    }));
  }

  testkit::TempDir dir_;
  // Built from `dir_`, so it has to be declared after it: members are initialised in declaration
  // order.
  testkit::FaultServer server_{dir_ / "www"};
  std::shared_ptr<TestHost> host_ = std::make_shared<TestHost>();
  std::shared_ptr<game::ApkDownloader> downloader_;
  int nextSteps_ = 0;
};

TEST_F(ApkDownloader, NewerFixverOffersTheInstallerAndYesHandsItToTheDownloader) {
  dir_.Write(kInfoPath, Info("1.0.0.13"));
  Check();
  ASSERT_TRUE(host_->question.has_value());
  EXPECT_EQ(*host_->question, "检测到新版本（1.0.1.0）安装包需要下载，共35.5MB，是否下载？");
  EXPECT_TRUE(
      Logged(LogType::Log, "Application.version:1.0.0.12, data.curver.fixver:1.0.0.13, data.curver.ver:1.0.1.0"));
  host_->Answer(true);
  // Runs a few frames after the answer, so a boot that wrongly went on would have time to show in
  // `nextSteps_`.
  Frames(3);
  ASSERT_EQ(DownLoaderStandIn::Downloads().size(), 1u);
  EXPECT_EQ(DownLoaderStandIn::Downloads()[0].url, "https://dl.example.com/tqen-1.0.1.0.apk");
  // The size is handed on in bytes, as text: 35.5 × 1,048,576 = 37,224,448.
  EXPECT_EQ(DownLoaderStandIn::Downloads()[0].size, "37224448");
  EXPECT_TRUE(Logged(LogType::Log, "DownLoader.download url=https://dl.example.com/tqen-1.0.1.0.apk size=37224448"));
  EXPECT_EQ(nextSteps_, 0) << "after yes the boot goes no further";
  EXPECT_EQ(host_->quits, 0);
  EXPECT_EQ(server_.RequestCount("/apk/pelto/tqen/apkinfo.json"), 1);
}

TEST_F(ApkDownloader, NoQuitsTheApplication) {
  dir_.Write(kInfoPath, Info("1.0.0.13", "abc"));
  Check();
  ASSERT_TRUE(host_->question.has_value());
  EXPECT_EQ(*host_->question, "检测到新版本（1.0.1.0）安装包需要下载，共abcMB，是否下载？") << "the size as written";
  host_->Answer(false);
  EXPECT_EQ(host_->quits, 1);
  EXPECT_EQ(nextSteps_, 0);
  EXPECT_TRUE(DownLoaderStandIn::Downloads().empty());
}

TEST_F(ApkDownloader, UnparsableSizeHandsTheDefaultSize) {
  // None of these gives a usable byte count: two are not numbers, 1e999 overflows a double, one is
  // negative, and 5000 MB is 5,242,880,000 bytes. Each falls back to 104857600, which is 100 MB.
  for (const char* size : {"abc", "", "1e999", "-3", "5000"}) {  // 5000 MB does not fit 32 bits either
    // The recorded downloads are cleared on each pass, so the check for exactly one download
    // counts this size alone.
    DownLoaderStandIn::ResetForTests();
    SystemSDK::ResetForTests();
    host_ = std::make_shared<TestHost>();
    dir_.Write(kInfoPath, Info("9.0.0.0", size));
    Check();
    ASSERT_TRUE(host_->answer) << size;
    host_->Answer(true);
    ASSERT_EQ(DownLoaderStandIn::Downloads().size(), 1u) << size;
    EXPECT_EQ(DownLoaderStandIn::Downloads()[0].size, "104857600") << size;
  }
}

TEST_F(ApkDownloader, TheBootGoesOnWhenNoNewInstallerIsNeeded) {
  struct Case {
    const char* what;
    std::string content;
    bool errorLine;
  };
  // The boot goes on in all these cases, but only some leave an error line. Readable content that
  // offers nothing newer is silent, including a three-part `fixver` and an empty `curver`.
  // Malformed JSON or a value of the wrong type is logged.
  const std::vector<Case> cases = {
      {"same version", Info("1.0.0.12"), false},
      {"older fixver", Info("0.9.9.9"), false},
      {"fixver not of four parts", Info("1.0.1"), false},
      {"members absent", R"({"curver":{}})", false},
      {"malformed JSON", R"({"curver":{"fixver":"1.0)", true},
      {"no curver", R"({"other":1})", true},
      {"curver not an object", R"({"curver":"1.0.0.13"})", true},
      {"fixver of another type", R"({"curver":{"fixver":["1"]}})", true},
      {"not an object", "[1,2]", true},
  };
  for (const Case& c : cases) {
    logs.clear();
    nextSteps_ = 0;
    host_ = std::make_shared<TestHost>();
    dir_.Write(kInfoPath, c.content);
    Check();
    EXPECT_EQ(nextSteps_, 1) << c.what;
    EXPECT_FALSE(host_->question.has_value()) << c.what;
    // Compares in both directions, so an unexpected error line fails the quiet cases as well.
    EXPECT_EQ(Logged(LogType::Error, "error:"), c.errorLine) << c.what;
    if (c.errorLine) {
      // The error line carries the received text unchanged, so a bad file can be recognised from
      // the log.
      EXPECT_TRUE(Logged(LogType::Error, ", content:" + c.content)) << c.what;
    }
  }
  Frames(2);
  EXPECT_TRUE(DownLoaderStandIn::Downloads().empty());
}

TEST_F(ApkDownloader, AnUnusableInstallerAddressStillAsksAndYesRefusesToHandItOn) {
  for (const char* url : {"file:///system/bin/sh", "", "ftp://dl.example.com/a.apk", "javascript:alert(1)"}) {
    SCOPED_TRACE(url);
    logs.clear();
    nextSteps_ = 0;
    host_ = std::make_shared<TestHost>();
    dir_.Write(kInfoPath, Info("1.0.0.13", "35.5", url));
    Check();
    ASSERT_TRUE(host_->question.has_value()) << "the box is shown whatever the address holds";
    EXPECT_EQ(nextSteps_, 0);
    // The address is judged only now, after yes. Since no download starts, the boot resumes,
    // whereas an accepted download leaves `nextSteps_` at 0.
    host_->Answer(true);
    Frames(2);
    EXPECT_TRUE(DownLoaderStandIn::Downloads().empty());
    EXPECT_TRUE(Logged(LogType::Error, "error:curver.url is not an http or https address"));
    EXPECT_EQ(nextSteps_, 1) << "nobody took the download: the boot goes on";
    EXPECT_EQ(host_->quits, 0);
  }
  // No still quits.
  nextSteps_ = 0;
  // A fresh host is needed because the previous one still holds its recorded question.
  host_ = std::make_shared<TestHost>();
  dir_.Write(kInfoPath, Info("1.0.0.13", "35.5", "file:///system/bin/sh"));
  Check();
  ASSERT_TRUE(host_->question.has_value());
  host_->Answer(false);
  EXPECT_EQ(host_->quits, 1);
}

// The box throws when its template is not loaded; the check turns that into an error line with the
// content and calls the next step.
TEST_F(ApkDownloader, ABoxThatCannotBeShownIsAnErrorLineAndTheBootGoesOn) {
  dir_.Write(kInfoPath, Info("1.0.0.13"));
  host_->realBox = true;
  Check();
  EXPECT_EQ(nextSteps_, 1) << "the check must not stall on a box nobody sees";
  EXPECT_TRUE(Logged(LogType::Error, "error:game::NullReference: FixedMessageBox: the template ui/FixedMessageBox.prefab is not loaded, content:"));
  EXPECT_FALSE(host_->question.has_value());
}

// A failed fetch is not treated as an error: the player is not asked and no error line appears,
// unlike content that arrives but cannot be read.
TEST_F(ApkDownloader, FetchErrorsLetTheBootGoOnSilently) {
  server_.SetFault("/apk/pelto/tqen/apkinfo.json", testkit::Fault::Status(404));
  Check();
  EXPECT_EQ(nextSteps_, 1);
  EXPECT_FALSE(Logged(LogType::Error, "error:"));
  ASSERT_EQ(host_->urls.size(), 1u);
  // The address carries a cache-buster: the local time in ticks since the start of year 1.
  const std::string prefix = server_.Url("/apk/pelto/tqen/apkinfo.json?v=");
  ASSERT_EQ(host_->urls[0].rfind(prefix, 0), 0u) << host_->urls[0];
  const int64_t ticks = std::stoll(host_->urls[0].substr(prefix.size()));
  // A tick is 100 ns, so dividing by 10,000,000 gives seconds; 62,135,596,800 is the number of
  // seconds from the start of year 1 to the Unix epoch.
  const int64_t unixSeconds = ticks / 10000000 - 62135596800;
  // The ticks hold local time while `std::time` counts in UTC, so the two may differ by the zone
  // offset. Offsets reach 14 hours, and the bound of 15 leaves some slack.
  EXPECT_LT(std::llabs(unixSeconds - static_cast<int64_t>(std::time(nullptr))), 15 * 3600) << "within a time zone";
}

TEST_F(ApkDownloader, DevelopmentBuildsAndOtherPlatformsSkipTheCheckAtOnce) {
  dir_.Write(kInfoPath, Info("9.0.0.0"));
  host_->publish = false;
  auto dev = std::make_shared<game::ApkDownloader>(host_);
  dev->CheckDownload([this] { ++nextSteps_; });
  EXPECT_EQ(nextSteps_, 1) << "inside CheckDownload";

  host_->publish = true;
  Application::SetPlatform(RuntimePlatform::Desktop);
  game::ApkDownloader desktop(host_);  // no callbacks pending: not even shared
  desktop.CheckDownload([this] { ++nextSteps_; });
  EXPECT_EQ(nextSteps_, 2);
  EXPECT_EQ(server_.RequestCount("/apk/pelto/tqen/apkinfo.json"), 0);
}

// With the Java class unregistered, yes cannot start a download. The failure is logged and the
// boot resumes within the answer itself, with no further frame needed.
TEST_F(ApkDownloader, AMissingDownloaderLetsTheBootGoOn) {
  platform::JavaRegistry::Unregister(DownLoaderStandIn::kClassName);
  dir_.Write(kInfoPath, Info("1.0.0.13"));
  Check();
  host_->Answer(true);
  EXPECT_EQ(nextSteps_, 1);
  EXPECT_TRUE(Logged(LogType::Error, "java.lang.ClassNotFoundException: com.kw.apkdownloader.DownLoader"));
}

}  // namespace
}  // namespace game::boot_test
