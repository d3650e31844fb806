#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/loop/Player.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/ScriptBehaviour.h"
#include "platform/PlatformMessages.h"
#include "platform/SendMessageTarget.h"
#include "tests/support/EngineFixture.h"

namespace platform_test {
namespace {

using platform::SendMessageTarget;

using velmar::LogType;
using velmar::Ref;
using velmar::SceneObject;

class PauseWatcher final : public velmar::ScriptBehaviour, public SendMessageTarget {
  VELMAR_OBJECT(PauseWatcher, velmar::ScriptBehaviour)
 public:
  void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
  bool ReceiveMessage(std::string_view method, const std::string& argument) override {
    if (method != "Greet") return false;
    greetings.push_back(argument);
    return true;
  }
  std::vector<bool> pauses;
  std::vector<std::string> greetings;
};

class PlatformMessages : public velmar::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    platform::PlatformMessages::ResetForTests();
  }
  void TearDown() override {
    platform::PlatformMessages::ResetForTests();
    EngineTest::TearDown();
  }
};

TEST_F(PlatformMessages, SdkMessagesArriveInOrderInTheNextFrame) {
  std::vector<std::string> got;
  platform::PlatformMessages::SetSdkReceiver([&](const std::string& m) { got.push_back(m); });
  platform::PlatformMessages::PostSdkMessage(R"({"msgtype":1})");
  platform::PlatformMessages::PostSdkMessage(R"({"msgtype":7})");
  EXPECT_TRUE(got.empty());
  Frames(1);
  EXPECT_EQ(got, (std::vector<std::string>{R"({"msgtype":1})", R"({"msgtype":7})"}));
}

TEST_F(PlatformMessages, MessagesWaitForAReceiverWithinABound) {
  for (size_t i = 0; i < platform::PlatformMessages::kMaxHeld + 6; ++i)
    platform::PlatformMessages::PostSdkMessage(std::to_string(i));
  Frames(1);
  EXPECT_EQ(platform::PlatformMessages::HeldCount(), platform::PlatformMessages::kMaxHeld);
  EXPECT_TRUE(Logged(LogType::Warning, "the oldest held message was dropped"));

  std::vector<std::string> got;
  platform::PlatformMessages::SetSdkReceiver([&](const std::string& m) { got.push_back(m); });
  ASSERT_EQ(got.size(), platform::PlatformMessages::kMaxHeld);
  EXPECT_EQ(got.front(), "6") << "the oldest ones went";
  EXPECT_EQ(got.back(), std::to_string(platform::PlatformMessages::kMaxHeld + 5));
  EXPECT_EQ(platform::PlatformMessages::HeldCount(), 0u);
}

TEST_F(PlatformMessages, OtherThreadsMayPost) {
  std::vector<std::string> got;
  platform::PlatformMessages::SetSdkReceiver([&](const std::string& m) { got.push_back(m); });
  constexpr int kThreads = 4, kEach = 50;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < kEach; ++i)
        platform::PlatformMessages::PostSdkMessage(std::to_string(t) + ":" + std::to_string(i));
    });
  }
  for (auto& th : threads) th.join();
  Frames(1);
  ASSERT_EQ(got.size(), static_cast<size_t>(kThreads * kEach));
  std::vector<int> next(kThreads, 0);
  for (const std::string& m : got) {
    const int t = m[0] - '0';
    EXPECT_EQ(m, std::to_string(t) + ":" + std::to_string(next[t]++)) << "one thread's messages keep their order";
  }
}

TEST_F(PlatformMessages, PauseAndNamedCallsReachTheComponents) {
  Ref<SceneObject> go = SceneObject::Create("IosSdk");
  auto* watcher = go->AddComponent<PauseWatcher>();
  Frames(1);
  platform::PlatformMessages::PostPause(true);
  platform::PlatformMessages::PostToObject("IosSdk", "Greet", R"({"hello":1})");
  platform::PlatformMessages::PostToObject("IosSdk", "Wave", "{}");
  platform::PlatformMessages::PostToObject("Nobody", "Greet", "{}");
  platform::PlatformMessages::PostPause(false);
  Frames(1);
  EXPECT_EQ(watcher->pauses, (std::vector<bool>{true, false}));
  EXPECT_EQ(watcher->greetings, std::vector<std::string>{R"({"hello":1})"});
  EXPECT_TRUE(Logged(LogType::Warning, "has no receiver for Wave"));
  EXPECT_TRUE(Logged(LogType::Warning, "missing scene object Nobody"));
}

}  // namespace
}  // namespace platform_test
