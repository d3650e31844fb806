// AsyncOperation as the scripts see it: progress and done state of engine work, and the completion
// callback, which gets the operation itself and runs once, or at once for a late subscriber.
#include <gtest/gtest.h>

#include "engine/loop/AsyncOperation.h"
#include "host/script/Native.h"
#include "host/script/ZynScriptManager.h"
#include "tests/host/script/ScriptFixture.h"

namespace game::test {
namespace {

class AsyncOperationWrap : public ScriptTest {
 protected:
  void Publish(const char* name, velmar::VelmarObject* object) {
    Native::pushglobalobj(ctx());
    ZynScriptManager::PushObject(ctx(), object);
    Native::putfieldstr(ctx(), -2, name);
    Native::pop(ctx());
  }
};

TEST_F(AsyncOperationWrap, CompletionReachesTheScriptOnceWithTheOperation) {
  auto op = velmar::AsyncOperation::Run([](velmar::AsyncOperation& o) { o.SetProgress(0.5f); }, 2);
  Publish("op", op.Get());
  EXPECT_EQ(Eval("var calls = 0, got = null;"
                 "op.AddCompleted(function (o) { calls++; got = o; });"
                 "[op.isDone, op.keepWaiting, op.priority].join()"),
            "false,true,2");
  op->WaitForCompletion();
  EXPECT_EQ(Eval("[calls, got === op, got.isDone, got.progress].join()"), "1,true,true,1");
  velmar::AsyncOperation::PumpCompletions();
  EXPECT_EQ(Eval("calls"), "1") << "a completion callback runs once";
  EXPECT_EQ(Eval("var late = 0; op.AddCompleted(function () { late++; }); late"), "1")
      << "a callback added after completion runs at once";
}

TEST_F(AsyncOperationWrap, AScriptMadeOperationIsNeverDone) {
  EXPECT_EQ(Eval("var m = new VelmarEngine.AsyncOperation(); m.priority = 3;"
                 "var ran = false; m.AddCompleted(function () { ran = true; });"
                 "[m.isDone, m.priority, m.progress, ran].join()"),
            "false,3,0,false");
}

}  // namespace
}  // namespace game::test
