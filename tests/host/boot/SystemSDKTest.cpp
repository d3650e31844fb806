#include "host/boot/SystemSDK.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Application.h"
#include "host/base/Log.h"
#include "host/boot/SdkMessage.h"
#include "host/boot/SdkMsgType.h"
#include "host/script/Failure.h"
#include "platform/PlatformMessages.h"
#include "platform/java/DownLoaderStandIn.h"
#include "platform/java/GameSdkStandIn.h"
#include "platform/java/JavaRegistry.h"
#include "tests/support/EngineFixture.h"

namespace game::boot_test {
namespace {

using platform::DownLoaderStandIn;
using platform::GameSdkStandIn;
using platform::JavaType;
using velmar::Application;
using velmar::LogType;
using velmar::Ref;
using velmar::RuntimePlatform;

// A class whose factory method answers null, counting how often it is asked.
class NullFactory final : public platform::JavaClassDef {
 public:
  NullFactory() : JavaClassDef("test.NullFactory") {}
  platform::JavaValue CallStatic(std::string_view method, JavaType result, const platform::JavaArgs& args) override {
    if (method != "getInstance") return JavaClassDef::CallStatic(method, result, args);
    ++asked;
    return {};
  }
  int asked = 0;
};

class SystemSDK : public velmar::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Log::ResetForTests();
    game::SystemSDK::ResetForTests();
    platform::JavaRegistry::ResetForTests();
    platform::PlatformMessages::ResetForTests();
    Application::SetPlatform(RuntimePlatform::Android);
  }
  void TearDown() override {
    game::SystemSDK::ResetForTests();
    platform::JavaRegistry::ResetForTests();
    platform::PlatformMessages::ResetForTests();
    EngineTest::TearDown();
  }

  static VarValue Download(const std::string& url) {
    return game::SystemSDK::JavaCaller(DownLoaderStandIn::kClassName, std::nullopt, "getInstance", "Call", "download",
                                       JavaType::Boolean, {VarValue(url), VarValue("1024")});
  }
};

TEST_F(SystemSDK, JavaCallerAsksForTheObjectOnce) {
  EXPECT_TRUE(Download("https://a/1.apk").asBool());
  EXPECT_TRUE(Download("https://a/2.apk").asBool());
  EXPECT_EQ(DownLoaderStandIn::InstanceRequests(), 1);
  ASSERT_EQ(DownLoaderStandIn::Downloads().size(), 2u);
  EXPECT_EQ(DownLoaderStandIn::Downloads()[1].url, "https://a/2.apk");

  // A static field names the object as well; results come back as script values.
  GameSdkStandIn::ScriptResult("getServerCount", int32_t{3});
  VarValue count = game::SystemSDK::JavaCaller(GameSdkStandIn::kClassName, std::string("instance"), "", "Call",
                                               "getServerCount", JavaType::Int, {});
  EXPECT_EQ(count.asNumber(), 3.0);
  EXPECT_EQ(GameSdkStandIn::InstanceRequests(), 1);
}

TEST_F(SystemSDK, NotOnAndroidNothingIsAsked) {
  for (RuntimePlatform p : {RuntimePlatform::Desktop, RuntimePlatform::IPhonePlayer}) {
    Application::SetPlatform(p);
    EXPECT_EQ(game::SystemSDK::GetJavaObject(DownLoaderStandIn::kClassName, std::nullopt, "getInstance"), nullptr);
    EXPECT_TRUE(Download("https://a/1.apk").isNull());
  }
  EXPECT_EQ(DownLoaderStandIn::InstanceRequests(), 0);
  EXPECT_FALSE(game::SystemSDK::javaobjects.has_value());
}

TEST_F(SystemSDK, ANullObjectStaysCachedAndFailuresAreNot) {
  auto nulls = std::make_shared<NullFactory>();
  platform::JavaRegistry::Register(nulls);
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(
        game::SystemSDK::JavaCaller("test.NullFactory", std::nullopt, "getInstance", "Call", "any", JavaType::Void, {})
            .isNull());
  }
  EXPECT_EQ(nulls->asked, 1);

  // A missing class, field or method reaches the caller, and nothing is cached for it.
  EXPECT_THROW((void)game::SystemSDK::GetJavaObject("test.Later", std::nullopt, "getInstance"),
               platform::JavaException);
  EXPECT_THROW((void)game::SystemSDK::GetJavaObject(GameSdkStandIn::kClassName, std::string("INSTANCE"), ""),
               platform::JavaException);
  EXPECT_THROW((void)game::SystemSDK::JavaCaller(DownLoaderStandIn::kClassName, std::nullopt, "getInstance", "Call",
                                                 "upload", JavaType::Boolean, {}),
               platform::JavaException);
  EXPECT_FALSE(game::SystemSDK::javaobjects->contains("test.Later"));
  EXPECT_FALSE(game::SystemSDK::javaobjects->contains(GameSdkStandIn::kClassName));
  EXPECT_THROW((void)game::SystemSDK::JavaCaller(DownLoaderStandIn::kClassName, std::nullopt, "getInstance", "Invoke",
                                                 "download", JavaType::Boolean, {}),
               NullReference)
      << "an operation the Java object does not have";
  EXPECT_THROW((void)game::SystemSDK::JavaCaller(DownLoaderStandIn::kClassName, std::nullopt, "getInstance", "Call",
                                                 "download", JavaType::Boolean, {VarValue(VarArray{})}),
               InvalidCast)
      << "arrays do not cross to Java";
}

TEST_F(SystemSDK, DestroyReleasesObjectsAndCallbacksAndCanRunTwice) {
  Ref<platform::JavaObject> held =
      game::SystemSDK::GetJavaObject(DownLoaderStandIn::kClassName, std::nullopt, "getInstance");
  ASSERT_TRUE(held.Get());
  std::vector<std::string> order;
  game::SystemSDK::onTeardown = [&] {
    order.push_back(std::string("teardown, objects cached: ") + (game::SystemSDK::javaobjects ? "yes" : "no"));
  };
  game::SystemSDK::onMessage = [&](const std::string&) { order.push_back("message"); };
  game::SystemSDK::onPauseChanged = [](bool) {};
  game::SystemSDK::onPressQuitKey = [] {};
  game::SystemSDK::onCsMessage = [](int32_t, const std::string&) {};

  game::SystemSDK::Destroy();
  EXPECT_EQ(order, std::vector<std::string>{"teardown, objects cached: yes"});
  EXPECT_TRUE(held->isDisposed());
  EXPECT_FALSE(game::SystemSDK::javaobjects.has_value());
  EXPECT_FALSE(game::SystemSDK::onTeardown || game::SystemSDK::onMessage || game::SystemSDK::onPauseChanged ||
               game::SystemSDK::onPressQuitKey || game::SystemSDK::onCsMessage);

  game::SystemSDK::Destroy();
  EXPECT_EQ(order.size(), 1u) << "the second call finds nothing";

  // A new call builds a new cache.
  EXPECT_TRUE(Download("https://a/3.apk").asBool());
  EXPECT_EQ(DownLoaderStandIn::InstanceRequests(), 2);
}

TEST_F(SystemSDK, SdkRepliesComeBackThroughThePlatformMessages) {
  // What the boot component does with each message; here the teardown is only counted.
  int teardowns = 0;
  platform::PlatformMessages::SetSdkReceiver([&](const std::string& m) {
    if (SdkMessage::Dispatch(m)) ++teardowns;
  });
  std::vector<int32_t> types;
  game::SystemSDK::onCsMessage = [&](int32_t t, const std::string&) { types.push_back(t); };
  GameSdkStandIn::ScriptReply("init", R"({"msgtype":1,"code":0})");
  GameSdkStandIn::ScriptReply("exit", R"({"msgtype":13})");

  (void)game::SystemSDK::JavaCaller(GameSdkStandIn::kClassName, std::nullopt, "getInstance", "Call", "init",
                                    JavaType::Void, {VarValue("{}")});
  (void)game::SystemSDK::JavaCaller(GameSdkStandIn::kClassName, std::nullopt, "getInstance", "Call", "exit",
                                    JavaType::Void, {});
  EXPECT_TRUE(types.empty());
  Frames(1);
  EXPECT_EQ(types, (std::vector<int32_t>{SdkMsgType::INITSDK, SdkMsgType::DESTROY}));
  EXPECT_EQ(teardowns, 1);
}

}  // namespace
}  // namespace game::boot_test
