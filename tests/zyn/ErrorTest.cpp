// Script errors raised from host functions: they reach the script as errors and unwind C++ frames with
// their destructors run.
#include <stdexcept>
#include <string>

#include "tests/zyn/ZynTest.h"

namespace zyn_test {
namespace {

int liveGuards = 0;
int destroyedGuards = 0;

/// Counts its own construction and destruction, standing for any resource a host function holds.
struct Guard {
  Guard() { ++liveGuards; }
  ~Guard() {
    --liveGuards;
    ++destroyedGuards;
  }
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;
};

class ZynErrors : public ZynTest {
 protected:
  void SetUp() override {
    ZynTest::SetUp();
    liveGuards = 0;
    destroyedGuards = 0;
  }
};

int Fail(zyn_context* ctx) {
  Guard guard;
  std::string owned = "a heap-allocated message that outlives no one: ";
  owned += zyn_reqstr(ctx, 0);
  return zyn_throwerr(ctx, owned.c_str());
}

int RequireFails(zyn_context* ctx) {
  Guard guard;
  zyn_reqint(ctx, 0);  // raised by the VM itself
  return 0;
}

int CallBack(zyn_context* ctx) {
  Guard guard;
  // Calls the script function given as argument 0 and raises its error again from this frame.
  zyn_clone(ctx, 0);
  if (zyn_pcall(ctx, 0) != 0) return zyn_throwerr(ctx, zyn_tostr(ctx, -1));
  return 1;
}

int ThrowsStd(zyn_context*) {
  Guard guard;
  throw std::runtime_error("host failure");
}

TEST_F(ZynErrors, ThrowerrReachesTheScriptAsAnError) {
  Global("fail", Fail, 1);
  EXPECT_EQ(Eval("try { fail('x'); 'not reached' } catch (e) { (e instanceof Error) + ' ' + e.message }"),
            "true a heap-allocated message that outlives no one: x");
}

TEST_F(ZynErrors, ThrowerrKeepsUtf8Text) {
  Global("fail", Fail, 1);
  EXPECT_NE(EvalError("fail('参数数量不匹配')").find("参数数量不匹配"), std::string::npos);
}

TEST_F(ZynErrors, RaisedErrorRunsTheHostFunctionsDestructors) {
  Global("fail", Fail, 1);
  Global("requireInt", RequireFails, 1);
  const struct {
    const char* src;
    int destroyed;
  } cases[] = {
      {"fail('a')", 1},
      {"requireInt('not a number')", 1},
      {"for (var i = 0; i < 50; i++) try { fail('b') } catch (e) {}", 50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.src);
    destroyedGuards = 0;
    RunScript(ctx_, c.src);
    EXPECT_EQ(destroyedGuards, c.destroyed);
    EXPECT_EQ(liveGuards, 0);
  }
}

TEST_F(ZynErrors, ErrorThroughNestedHostFramesUnwindsEachOfThem) {
  Global("callBack", CallBack, 1);
  Global("fail", Fail, 1);
  const std::string text = EvalError("callBack(function() { return callBack(function() { fail('deep'); }); })");
  EXPECT_NE(text.find("deep"), std::string::npos) << text;
  EXPECT_EQ(destroyedGuards, 3) << "two callBack frames and the failing one";
  EXPECT_EQ(liveGuards, 0);
}

TEST_F(ZynErrors, HostExceptionBecomesAScriptError) {
  Global("throwsStd", ThrowsStd, 0);
  const std::string text = EvalError("throwsStd()");
  EXPECT_NE(text.find("host failure"), std::string::npos) << text;
  EXPECT_EQ(liveGuards, 0);
  EXPECT_EQ(destroyedGuards, 1);
  EXPECT_EQ(Eval("'still running'"), "still running");
}

}  // namespace
}  // namespace zyn_test
