// The SDK bridge as the scripts see it: SystemSDK's callbacks and Java call,
// IosSdk's callbacks, the platform Java class.
#include <gtest/gtest.h>

#include <string>

#include "apps/morlune/ExecCommand.h"
#include "engine/platform/Application.h"
#include "host/base/Log.h"
#include "host/boot/IosSdk.h"
#include "host/boot/SdkMessage.h"
#include "host/boot/SystemSDK.h"
#include "platform/PlatformMessages.h"
#include "platform/java/DownLoaderStandIn.h"
#include "platform/java/GameSdkStandIn.h"
#include "platform/java/JavaRegistry.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace game {
namespace {

using velmar::LogType;

constexpr const char* kScript = R"JS(
var failures = 0;
function check(cond, what) {
  if (!cond) { failures++; Game.Log.logError('ASSERT FAILED: ' + what); }
}
function text(e) { return String(e && e.message !== undefined ? e.message : e); }

var SDK = Game.SystemSDK;
check(SDK.onMessage === null, 'no message handler at first');

var channel = SDK.JavaCaller('com.kw.gamesdk.GameSDK', 'instance', null, 'Call', 'getChannel', 'String', []);
check(channel === 'kw01', 'a string result: ' + channel);
var handed = SDK.JavaCaller('com.kw.apkdownloader.DownLoader', null, 'getInstance', 'Call', 'download', 'Boolean',
                            ['https://dl.example.com/a.apk', '1024']);
check(handed === true, 'a boolean result: ' + handed);
try {
  SDK.JavaCaller('com.example.Missing', null, 'getInstance', 'Call', 'x', null, []);
  check(false, 'a missing class fails');
} catch (e) {
  check(text(e).indexOf('throw') === 0 && text(e).indexOf('ClassNotFoundException') > 0, 'the Java failure: ' + text(e));
}
try {
  SDK.JavaCaller('com.kw.gamesdk.GameSDK', 'instance', null, 'Call', 'getChannel', 'Decimal', []);
  check(false, 'an unknown result type fails');
} catch (e) {
  check(text(e).indexOf('is not a Java result type') > 0, 'unknown result type: ' + text(e));
}

var cls = new VelmarEngine.JavaClass('com.kw.gamesdk.GameSDK');
cls.CallStatic('getInstance');
cls.Dispose();
try { cls.CallStatic('getInstance'); check(false, 'a released class fails'); } catch (e) {
  check(text(e).indexOf('released') > 0, 'released: ' + text(e));
}

Game.IosSdk.onIosLoginBack = function (json) {};
check(Game.IosSdk.onIosLoginBack !== null, 'an iOS callback reads back');
Game.IosSdk.IosCallSDkFunc('login', '{}');
Game.IosSdk.IosCallUIActiveInit();

var paused = [];
SDK.onPauseChanged = function (p) { paused.push(p); };
SDK.onMessage = function (json) {
  check(json.indexOf('"msgtype":20') > 0, 'the SDK reply: ' + json);
  SDK.onMessage = null;
  check(SDK.onMessage === null, 'cleared');
  VelmarEngine.Application.Quit(failures === 0 ? 0 : 1);
};
SDK.JavaCaller('com.kw.gamesdk.GameSDK', 'instance', null, 'Call', 'login', null, ['{}']);
)JS";

class SdkWraps : public velmar::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Log::ResetForTests();
    SystemSDK::ResetForTests();
    IosSdk::ResetForTests();
    platform::JavaRegistry::ResetForTests();
    platform::PlatformMessages::ResetForTests();
    velmar::Application::SetPlatform(velmar::RuntimePlatform::Android);
  }
  void TearDown() override {
    SystemSDK::ResetForTests();
    IosSdk::ResetForTests();
    platform::JavaRegistry::ResetForTests();
    platform::PlatformMessages::ResetForTests();
    EngineTest::TearDown();
  }
  testkit::TempDir dir_;
};

TEST_F(SdkWraps, ScriptsReachTheBridgeAndGetTheSdkReplies) {
  platform::GameSdkStandIn::ScriptResult("getChannel", std::string("kw01"));
  platform::GameSdkStandIn::ScriptReply("login", R"({"msgtype":20,"uid":"u1"})");
  platform::PlatformMessages::SetSdkReceiver([](const std::string& m) { (void)SdkMessage::Dispatch(m); });

  ScriptRunOptions options;
  options.file = dir_.Write("sdk_bridge.js", kScript).string();
  options.dataDir = (dir_ / "data").string();
  options.virtualStepMs = 20;
  options.maxSeconds = 10;
  EXPECT_EQ(RunScript(options), 0);
  for (const auto& [type, message] : logs) {
    if (type == LogType::Error) ADD_FAILURE() << message;
  }
  EXPECT_EQ(platform::DownLoaderStandIn::Downloads().size(), 1u);
  EXPECT_EQ(platform::GameSdkStandIn::Calls().size(), 2u);
}

}  // namespace
}  // namespace game
