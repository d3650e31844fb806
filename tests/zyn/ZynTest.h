// Shared fixture of the VM tests: one fresh VM per test, and helpers to run script source through the
// C ABI.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "zyn/zyn.h"

namespace zyn_test {

/// Outcome of running a piece of script: whether it succeeded and the text of its result or error.
struct RunResult {
  bool ok = false;
  std::string text;
};

/// Compiles src as a program under the file name "test.js" and runs it; leaves the stack as it was.
inline RunResult RunScript(zyn_context* ctx, std::string_view src) {
  const int top = zyn_gettop(ctx);
  zyn_pushstr(ctx, "test.js");
  RunResult result;
  result.ok = zyn_compilelstr(ctx, 0, src.data(), src.size()) == 0 && zyn_pcall(ctx, 0) == 0;
  result.text = zyn_tostr(ctx, -1);
  zyn_pop(ctx);
  EXPECT_EQ(zyn_gettop(ctx), top) << "running script changed the stack";
  return result;
}

/// Runs src and returns its result as text; a failure fails the test.
inline std::string Eval(zyn_context* ctx, std::string_view src) {
  RunResult r = RunScript(ctx, src);
  EXPECT_TRUE(r.ok) << "script failed: " << r.text << "\nscript: " << src;
  return r.text;
}

/// Runs src, expects it to fail and returns the error text.
inline std::string EvalError(zyn_context* ctx, std::string_view src) {
  RunResult r = RunScript(ctx, src);
  EXPECT_FALSE(r.ok) << "script unexpectedly succeeded with " << r.text << "\nscript: " << src;
  return r.text;
}

class ZynTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx_ = zyn_create();
    ASSERT_NE(ctx_, nullptr);
    zyn_refsetup(ctx_);
  }
  void TearDown() override {
    zyn_destroy(ctx_);
    ctx_ = nullptr;
  }

  /// Exposes a host function as a global for the script side of a test.
  void Global(const char* name, cs_function fn, int nargs) {
    zyn_pushglobalobj(ctx_);
    zyn_pushcfun(ctx_, fn, nargs);
    zyn_putfieldstr(ctx_, -2, name);
    zyn_pop(ctx_);
  }

  std::string Eval(std::string_view src) { return zyn_test::Eval(ctx_, src); }
  std::string EvalError(std::string_view src) { return zyn_test::EvalError(ctx_, src); }

  zyn_context* ctx_ = nullptr;
};

}  // namespace zyn_test
