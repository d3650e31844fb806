#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/loop/Player.h"
#include "engine/scene/SceneObject.h"
#include "host/base/IntervalChecker.h"
#include "host/base/Invoker.h"
#include "tests/support/EngineFixture.h"

namespace game {
namespace {

using velmar::Player;
using velmar::Ref;
using velmar::SceneObject;

class InvokerTest : public velmar::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    go = SceneObject::Create("go");
  }
  Ref<SceneObject> go;
  std::vector<std::string> calls;
};

TEST_F(InvokerTest, SameKeyReplacesTheEarlierCallNullKeyNever) {
  Invoker::BeginInvoke(go.Get(), "k", 0.1f, [&] { calls.push_back("first"); });
  Invoker::BeginInvoke(go.Get(), "k", 0.3f, [&] { calls.push_back("second"); });
  Invoker::BeginInvoke(go.Get(), std::nullopt, 0.1f, [&] { calls.push_back("anon1"); });
  Invoker::BeginInvoke(go.Get(), std::nullopt, 0.1f, [&] { calls.push_back("anon2"); });
  EXPECT_EQ(go->GetComponent<Invoker>()->elements.size(), 3u);
  Player::RunFor(0.2, 0.05);
  EXPECT_EQ(calls.size(), 2u);  // both anonymous calls
  EXPECT_TRUE(Invoker::IsInvoking(go.Get(), "k"));
  Player::RunFor(0.2, 0.05);
  EXPECT_EQ(calls.back(), "second");
  EXPECT_FALSE(Invoker::IsInvoking(go.Get(), std::nullopt));
}

TEST_F(InvokerTest, ElementDueExactlyNowWaitsUntilTheClockMovesPast) {
  Player::Step(0.25);
  Invoker::BeginInvoke(go.Get(), "k", 0.25f, [&] { calls.push_back("k"); });
  Player::Step(0.25);  // now == due time
  EXPECT_TRUE(calls.empty());
  Player::Step(0.001);
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(InvokerTest, EndInvokeAndIsInvokingWithoutAnInvoker) {
  Ref<SceneObject> bare = SceneObject::Create("bare");
  EXPECT_FALSE(Invoker::IsInvoking(bare.Get(), std::nullopt));
  Invoker::EndInvoke(bare.Get(), "x");  // nothing to end
  EXPECT_EQ(bare->GetComponent<Invoker>(), nullptr);

  Invoker::BeginInvoke(go.Get(), "a", 1, [] {});
  Invoker::BeginInvoke(go.Get(), "b", 1, [] {});
  Invoker::EndInvoke(go.Get(), "a");
  EXPECT_FALSE(Invoker::IsInvoking(go.Get(), "a"));
  EXPECT_TRUE(Invoker::IsInvoking(go.Get(), "b"));
  Invoker::EndInvoke(go.Get(), std::nullopt);
  EXPECT_FALSE(Invoker::IsInvoking(go.Get(), std::nullopt));
}

TEST_F(InvokerTest, SleepsWhenEmptyAndWakesOnBeginInvoke) {
  Invoker::BeginInvoke(go.Get(), "a", 0.01f, [&] { calls.push_back("a"); });
  Player::RunFor(0.1, 0.02);
  Invoker* inv = go->GetComponent<Invoker>();
  EXPECT_FALSE(inv->enabled());
  Invoker::BeginInvoke(go.Get(), "b", 0.01f, [&] { calls.push_back("b"); });
  EXPECT_TRUE(inv->enabled());
  Player::RunFor(0.1, 0.02);
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
}

TEST_F(InvokerTest, CallbackRemovingOtherElementsEndsThePassCleanly) {
  Invoker::BeginInvoke(go.Get(), "low", 0.01f, [&] { calls.push_back("low"); });
  Invoker::BeginInvoke(go.Get(), "mid", 0.01f, [&] { calls.push_back("mid"); });
  Invoker::BeginInvoke(go.Get(), "top", 0.01f, [&] {
    calls.push_back("top");
    Invoker::EndInvoke(go.Get(), std::nullopt);  // removes everything below this index
  });
  Player::RunFor(0.1, 0.02);
  EXPECT_EQ(calls, (std::vector<std::string>{"top"}));
}

TEST_F(InvokerTest, DestroyCallbacksRunInOrderOnDestruction) {
  Invoker::AddDestroyInvoke(go.Get(), [&] { calls.push_back("1"); });
  Invoker::AddDestroyInvoke(go.Get(), [&] {
    calls.push_back("2");
    Invoker::AddDestroyInvoke(go.Get(), [&] { calls.push_back("late"); });  // after the count was taken
  });
  Invoker::BeginInvoke(go.Get(), "never", 10, [&] { calls.push_back("never"); });
  SceneObject::DestroyImmediate(go.Get());
  EXPECT_EQ(calls, (std::vector<std::string>{"1", "2"}));
}

TEST_F(InvokerTest, NullSceneObjectIsAHostFailure) {
  EXPECT_THROW(Invoker::BeginInvoke(nullptr, "k", 1, [] {}), std::invalid_argument);
  SceneObject::DestroyImmediate(go.Get());
  EXPECT_THROW((void)Invoker::IsInvoking(go.Get(), "k"), std::invalid_argument);
}

class IntervalCheckerTest : public velmar::test::EngineTest {};

TEST_F(IntervalCheckerTest, AnswersYesOncePerInterval) {
  IntervalChecker c(0.1f);
  EXPECT_FALSE(c.check());  // 0.1 s have not passed since start-up
  Player::virtualClock()->Advance(0.1);
  EXPECT_TRUE(c.check());
  EXPECT_FALSE(c.check());
  Player::virtualClock()->Advance(0.05);
  EXPECT_FALSE(c.check());
  Player::virtualClock()->Advance(0.06);
  EXPECT_TRUE(c.check());
}

}  // namespace
}  // namespace game
