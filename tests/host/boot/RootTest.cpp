#include "host/boot/root.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "host/base/BugReport.h"
#include "host/boot/Logo.h"
#include "host/boot/SystemSDK.h"
#include "host/boot/Timer.h"
#include "host/res/AssetCaching.h"
#include "host/res/ResLoader.h"
#include "tests/support/EngineFixture.h"

namespace game::boot_test {
namespace {

using velmar::Ref;
using velmar::SceneManager;
using velmar::SceneObject;

class Root : public velmar::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    SystemSDK::ResetForTests();
    root::ResetStatics();
  }
  void TearDown() override {
    SystemSDK::ResetForTests();
    root::timerContainer().Clear();
    root::ResetStatics();
    ResLoader::ResetForTests();
    EngineTest::TearDown();
  }
};

TEST_F(Root, GetMsgTypeReadsTheUnquotedDecimalMember) {
  struct Case {
    const char* msg;
    int32_t type;
  };
  const Case cases[] = {
      {R"({"msgtype":7})", 7},
      {R"({"a":1, "msgtype" :   13, "b":"x"})", 13},
      {R"({"msgtype":"7"})", 0},
      {R"({"type":7})", 0},
      {"", 0},
      {R"({"msgtype":99999999999})", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(root::GetMsgType(c.msg), c.type) << c.msg;
}

TEST_F(Root, ProgressTextShowsWholePercentsRoundedDown) {
  EXPECT_EQ(root::ProgressText("请稍候，正在加载更新列表", 0.999f), "请稍候，正在加载更新列表(99%)");
  EXPECT_EQ(root::ProgressText("x", 0.0f), "x(0%)");
  EXPECT_EQ(root::ProgressText("x", 1.0f), "x(100%)");
}

// The component is built without a first frame: the tests below call its
// handlers directly, as the platform and the frame loop would.
Ref<SceneObject> BootObject(root*& component) {
  Ref<SceneObject> o = SceneObject::Create("root");
  o->SetActive(false);
  component = o->AddComponent<root>();
  return o;
}

TEST_F(Root, DestroyMessageRunsTheTeardownAfterBothHandlersAndRealDestructionAddsNothing) {
  root* r = nullptr;
  Ref<SceneObject> o = BootObject(r);
  std::vector<std::string> order;
  SystemSDK::onMessage = [&](const std::string&) { order.push_back("ts"); };
  SystemSDK::onCsMessage = [&](int32_t t, const std::string&) { order.push_back("cs" + std::to_string(t)); };
  SystemSDK::onTeardown = [&] { order.push_back("teardown"); };
  Ref<Timer> timer = velmar::MakeRef<Timer>("t", 10, 0, [&](Timer&) { order.push_back("tick"); });

  r->onSdkMessage(R"({"msgtype": 13})");
  EXPECT_EQ(order, (std::vector<std::string>{"ts", "cs13", "teardown"}));
  EXPECT_FALSE(SystemSDK::onMessage);
  EXPECT_FALSE(AssetCaching::IsMarkHandleOpen());

  SceneObject::DestroyImmediate(o.Get());
  Frames(3);
  EXPECT_EQ(order, (std::vector<std::string>{"ts", "cs13", "teardown"}));
}

TEST_F(Root, MessagesOfOtherTypesReachBothHandlersAndKeepTheHostRunning) {
  root* r = nullptr;
  Ref<SceneObject> o = BootObject(r);
  std::vector<int32_t> types;
  SystemSDK::onCsMessage = [&](int32_t t, const std::string&) { types.push_back(t); };
  r->onSdkMessage(R"({"msgtype":7})");
  r->onSdkMessage(R"({"nomsgtype":1})");
  EXPECT_EQ(types, (std::vector<int32_t>{7, 0}));
  EXPECT_TRUE(SystemSDK::onCsMessage);
  SceneObject::DestroyImmediate(o.Get());
}

TEST_F(Root, PauseLogsAndHandsTheStateToTheScriptsHandler) {
  root* r = nullptr;
  Ref<SceneObject> o = BootObject(r);
  std::vector<bool> seen;
  SystemSDK::onPauseChanged = [&](bool p) { seen.push_back(p); };
  r->OnApplicationPause(true);
  r->OnApplicationPause(false);
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
  SceneObject::DestroyImmediate(o.Get());
}

TEST_F(Root, ScriptsDoNotStartWithoutTheirBundles) {
  root* r = nullptr;
  Ref<SceneObject> o = BootObject(r);
  // The inner loader itself comes from a script bundle: without it the start
  // is reported and refused, and the boot component still tears down cleanly.
  BugReport::ResetForTests();
  EXPECT_THROW((void)r->readScript("tsbytes/root.bytes"), std::runtime_error);
  EXPECT_FALSE(r->StartScripts());
  EXPECT_TRUE(BugReport::happened);
  EXPECT_TRUE(Logged(velmar::LogType::Error, "Error: script bundle not loaded: tsbytes/zyn"));
  EXPECT_EQ(r->zyn->ctx, nullptr);
  SceneObject::DestroyImmediate(o.Get());
}

TEST_F(Root, LogoLoadsTheBootSceneByNameAfterItsDelay) {
  int rootLoads = 0;
  SceneManager::RegisterBuilder("root", [&](velmar::Scene&) { ++rootLoads; });
  SceneObject::Create("logo")->AddComponent<Logo>();
  velmar::Player::RunFor(Logo::kChangeSceneDelay - 0.1, 0.02);
  EXPECT_EQ(rootLoads, 0);
  velmar::Player::RunFor(0.2, 0.02);
  EXPECT_EQ(rootLoads, 1);
}

}  // namespace
}  // namespace game::boot_test
