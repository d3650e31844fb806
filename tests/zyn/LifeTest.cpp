// Life of a VM: creation, the VM's own globals and the periodic work of zyn_update.
#include <string>

#include "tests/zyn/ZynTest.h"

namespace zyn_test {
namespace {

int finalizedCount = 0;

int CountFinalize(zyn_context*) {
  ++finalizedCount;
  return 0;
}

class ZynLife : public ZynTest {
 protected:
  void SetUp() override {
    ZynTest::SetUp();
    finalizedCount = 0;
    zyn_resume();
    Global("countFinalize", CountFinalize, 2);
  }
  void TearDown() override {
    zyn_resume();
    ZynTest::TearDown();
  }

  /// Leaves a reference cycle with a finalizer behind: only a full collection frees it.
  void MakeGarbageCycle() {
    zyn_gc(ctx_);  // starts the collector's own allocation count afresh, so it does not step in
    Eval("(function() { var a = {}, b = { a: a }; a.b = b; Duktape.fin(a, countFinalize); })(); 0");
  }

  static void Update(int times) {
    for (int i = 0; i < times; ++i) zyn_update();
  }
};

TEST_F(ZynLife, CreateAndDestroyManyTimes) {
  for (int i = 0; i < 20; ++i) {
    zyn_context* ctx = zyn_create();
    ASSERT_NE(ctx, nullptr);
    zyn_refsetup(ctx);
    zyn_refsetup(ctx);  // a second call changes nothing
    EXPECT_EQ(RunScript(ctx, "6 * 7").text, "42");
    zyn_destroy(ctx);
  }
  zyn_destroy(nullptr);
}

TEST_F(ZynLife, RegisterInstallsPrint) {
  zyn_register(ctx_);
  testing::internal::CaptureStdout();
  Eval("print('a', 1, null, [2, 3]); print()");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "a 1 null 2,3\n\n");
}

TEST_F(ZynLife, ReferenceCountingFreesAtOnce) {
  Eval("(function() { var a = {}; Duktape.fin(a, countFinalize); })(); 0");
  EXPECT_EQ(finalizedCount, 1);
}

TEST_F(ZynLife, UpdateCollectsCyclesEveryInterval) {
  MakeGarbageCycle();
  Update(ZYN_UPDATE_GC_INTERVAL - 1);
  EXPECT_EQ(finalizedCount, 0);
  Update(ZYN_UPDATE_GC_INTERVAL);  // the interval ends somewhere in here, whatever the counter was
  EXPECT_EQ(finalizedCount, 1);
}

TEST_F(ZynLife, PausedUpdateDoesNothingUntilResumed) {
  MakeGarbageCycle();
  zyn_pause();
  Update(3 * ZYN_UPDATE_GC_INTERVAL);
  EXPECT_EQ(finalizedCount, 0);
  zyn_resume();
  Update(ZYN_UPDATE_GC_INTERVAL);
  EXPECT_EQ(finalizedCount, 1);
}

TEST_F(ZynLife, UpdateWorksOnEveryLiveVm) {
  zyn_context* other = zyn_create();
  ASSERT_NE(other, nullptr);
  zyn_pushglobalobj(other);
  zyn_pushcfun(other, CountFinalize, 2);
  zyn_putfieldstr(other, -2, "countFinalize");
  zyn_pop(other);
  zyn_gc(other);
  RunScript(other, "(function() { var a = {}; a.self = a; Duktape.fin(a, countFinalize); })(); 0");
  MakeGarbageCycle();
  Update(2 * ZYN_UPDATE_GC_INTERVAL);
  EXPECT_EQ(finalizedCount, 2);
  zyn_destroy(other);
  Update(ZYN_UPDATE_GC_INTERVAL);  // a destroyed VM is no longer visited
}

}  // namespace
}  // namespace zyn_test
