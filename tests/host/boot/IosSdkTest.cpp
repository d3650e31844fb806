#include "host/boot/IosSdk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Application.h"
#include "engine/scene/SceneObject.h"
#include "platform/PlatformMessages.h"
#include "platform/ios/IosCaller.h"
#include "tests/support/EngineFixture.h"

namespace game::boot_test {
namespace {

using velmar::Application;
using velmar::Ref;
using velmar::RuntimePlatform;
using velmar::SceneObject;

class IosSdk : public velmar::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    game::IosSdk::ResetForTests();
    platform::IosCaller::ResetForTests();
    receiver_ = SceneObject::Create(std::string(game::IosSdk::kReceiverName));
    receiver_->AddComponent<game::IosSdk>();
    Frames(1);
  }
  void TearDown() override {
    game::IosSdk::ResetForTests();
    platform::IosCaller::ResetForTests();
    EngineTest::TearDown();
  }
  Ref<SceneObject> receiver_;
};

TEST_F(IosSdk, EachIncomingMethodReachesItsCallback) {
  struct Case {
    const char* method;
    game::IosSdk::Callback* callback;
  };
  const std::vector<Case> cases = {
      {"CallSDKInitBack", &game::IosSdk::onIosInitBack},
      {"CallLoginBack", &game::IosSdk::onIosLoginBack},
      {"CallPayBack", &game::IosSdk::onIosPayBack},
      {"CallSerVerListBack", &game::IosSdk::onIosGetSerVerList},
      {"CallSDKGetCurrFlag", &game::IosSdk::getCurrFlag},
      {"CallSDKLogout", &game::IosSdk::onIosLogout},
      {"CallSDKMiscData", &game::IosSdk::onGetIosSwithAndChannelIdAndMasterId},
      {"CallSDKInitStage", &game::IosSdk::isInited},
      {"CallSDKExit", &game::IosSdk::onIosExit},
  };
  std::vector<std::string> got;
  for (const Case& c : cases) {
    *c.callback = [&got, name = std::string(c.method)](const std::string& json) { got.push_back(name + " " + json); };
    platform::PlatformMessages::PostToObject(std::string(game::IosSdk::kReceiverName), c.method, R"({"ok":1})");
  }
  Frames(1);
  ASSERT_EQ(got.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(got[i], std::string(cases[i].method) + R"( {"ok":1})");
}

TEST_F(IosSdk, AMessageBeforeItsCallbackIsDropped) {
  std::vector<std::string> got;
  platform::PlatformMessages::PostToObject(std::string(game::IosSdk::kReceiverName), "CallLoginBack", "early");
  Frames(1);
  game::IosSdk::onIosLoginBack = [&](const std::string& json) { got.push_back(json); };
  platform::PlatformMessages::PostToObject(std::string(game::IosSdk::kReceiverName), "CallLoginBack", "late");
  Frames(1);
  EXPECT_EQ(got, std::vector<std::string>{"late"});
}

TEST_F(IosSdk, OutgoingCallsReachTheIosLayerOnlyOnIos) {
  game::IosSdk::IosCallSDkFunc("login", "{}");
  game::IosSdk::IosCallUIActiveInit();
  Application::SetPlatform(RuntimePlatform::Android);
  game::IosSdk::IosCallSDkFunc("login", "{}");
  EXPECT_TRUE(platform::IosCaller::Calls().empty());

  Application::SetPlatform(RuntimePlatform::IPhonePlayer);
  std::vector<std::string> got;
  game::IosSdk::onIosLoginBack = [&](const std::string& json) { got.push_back(json); };
  platform::IosCaller::ScriptReply("login", std::string(game::IosSdk::kReceiverName), "CallLoginBack",
                                   R"({"uid":"u7"})");
  game::IosSdk::IosCallSDkFunc("login", R"({"channel":3})");
  game::IosSdk::IosCallUIActiveInit();
  ASSERT_EQ(platform::IosCaller::Calls().size(), 2u);
  EXPECT_EQ(platform::IosCaller::Calls()[0].type, "login");
  EXPECT_EQ(platform::IosCaller::Calls()[0].jsonpara, R"({"channel":3})");
  EXPECT_EQ(platform::IosCaller::Calls()[1].function, "IosCallUIActiveInit");
  Frames(1);
  EXPECT_EQ(got, std::vector<std::string>{R"({"uid":"u7"})"}) << "the iOS layer's answer";
}

}  // namespace
}  // namespace game::boot_test
