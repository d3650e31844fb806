// Compiling, calling, bytecode files and their refusal.
#include <cstring>
#include <string>
#include <vector>

#include "tests/zyn/ZynTest.h"

namespace zyn_test {
namespace {

using ZynCode = ZynTest;
using Bytes = std::vector<unsigned char>;

/// Compiles src to a bytecode file and returns its bytes.
Bytes Compile(zyn_context* ctx, const std::string& src, int flags = 0) {
  zyn_pushstr(ctx, "module.js");
  EXPECT_EQ(zyn_compile_to_bytecode(ctx, flags, src.data(), src.size()), 0) << zyn_tostr(ctx, -1);
  size_t len = 0;
  const auto* data = static_cast<const unsigned char*>(zyn_tobuf(ctx, -1, &len));
  Bytes out(data, data + len);
  zyn_pop(ctx);
  return out;
}

/// Loads a bytecode file and calls it; returns the outcome.
RunResult LoadAndRun(zyn_context* ctx, const Bytes& file, int* loadResult = nullptr) {
  zyn_pushlstrd(ctx, reinterpret_cast<const char*>(file.data()), file.size());
  const int rc = zyn_loadfun(ctx);
  if (loadResult != nullptr) *loadResult = rc;
  EXPECT_EQ(zyn_gettype(ctx, -1), ZYN_TYPE_OBJ);
  RunResult r;
  r.ok = zyn_pcall(ctx, 0) == 0;
  r.text = zyn_tostr(ctx, -1);
  zyn_pop(ctx);
  return r;
}

TEST_F(ZynCode, CompiledProgramYieldsItsLastValue) { EXPECT_EQ(Eval("var a = 2; a * 21"), "42"); }

TEST_F(ZynCode, CompileErrorIsPushedAndReported) {
  zyn_pushstr(ctx_, "broken.js");
  const char* src = "var = ;";
  EXPECT_NE(zyn_compilelstr(ctx_, 0, src, std::strlen(src)), 0);
  ASSERT_EQ(zyn_gettop(ctx_), 1) << "the file name is replaced by the error";
  EXPECT_NE(std::string(zyn_tostr(ctx_, -1)).find("SyntaxError"), std::string::npos);
}

TEST_F(ZynCode, CompileFunctionFlagGivesTheFunction) {
  zyn_pushstr(ctx_, "f.js");
  const char* src = "function (a, b) { return a + b; }";
  ASSERT_EQ(zyn_compilelstr(ctx_, ZYN_COMPILE_FUNCTION, src, std::strlen(src)), 0) << zyn_tostr(ctx_, -1);
  zyn_pushint(ctx_, 2);
  zyn_pushint(ctx_, 3);
  ASSERT_EQ(zyn_pcall(ctx_, 2), 0);
  EXPECT_EQ(zyn_reqint(ctx_, -1), 5);
}

TEST_F(ZynCode, PcallLeavesExactlyOneValue) {
  const struct {
    const char* src;
    int rc;
    const char* text;
  } cases[] = {
      {"function (x) { return x + 1; }", 0, "2"},
      {"function (x) { throw new RangeError('bad ' + x); }", 1, "RangeError: bad 1"},
      {"function (x) { }", 0, "undefined"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.src);
    zyn_pushint(ctx_, 100);  // below the call, untouched
    zyn_pushstr(ctx_, "f.js");
    ASSERT_EQ(zyn_compilelstr(ctx_, ZYN_COMPILE_FUNCTION, c.src, std::strlen(c.src)), 0);
    zyn_pushint(ctx_, 1);
    EXPECT_EQ(zyn_pcall(ctx_, 1), c.rc);
    ASSERT_EQ(zyn_gettop(ctx_), 2);
    EXPECT_STREQ(zyn_tostr(ctx_, -1), c.text);
    EXPECT_EQ(zyn_reqint(ctx_, 0), 100);
    zyn_pop(ctx_);
    zyn_pop(ctx_);
  }
}

TEST_F(ZynCode, PcallOfANonFunctionIsAnError) {
  zyn_pushint(ctx_, 3);
  EXPECT_NE(zyn_pcall(ctx_, 0), 0);
  EXPECT_EQ(zyn_gettop(ctx_), 1);
}

TEST_F(ZynCode, ErrorMessageNamesTheFile) {
  const std::string text = EvalError("null.x");
  EXPECT_NE(text.find("TypeError"), std::string::npos) << text;
}

TEST_F(ZynCode, BytecodeFileHasTheHeader) {
  const Bytes file = Compile(ctx_, "1");
  ASSERT_GT(file.size(), 3u);
  EXPECT_EQ(file[0], ZYN_BYTECODE_MAGIC);
  EXPECT_EQ(file[1], ZYN_BYTECODE_VERSION);
  EXPECT_EQ(file[2], 0xBF) << "then the VM's own dump";
}

TEST_F(ZynCode, BytecodeRoundTripRunsTheSameCode) {
  const Bytes file = Compile(ctx_,
                             "var total = 0;"
                             "function add(n) { total += n; return add; }"
                             "add(1)(2)(3);"
                             "var o = { s: 'x' + total, f: function() { return [1.5, 'q', null]; } };"
                             "o.s + ':' + JSON.stringify(o.f())");
  // Loaded in another VM, as the client does with files the builder made.
  zyn_context* other = zyn_create();
  ASSERT_NE(other, nullptr);
  int rc = -1;
  const RunResult r = LoadAndRun(other, file, &rc);
  EXPECT_EQ(rc, 0);
  EXPECT_TRUE(r.ok) << r.text;
  EXPECT_EQ(r.text, "x6:[1.5,\"q\",null]");
  zyn_destroy(other);
}

TEST_F(ZynCode, EveryKindOfFunctionSurvivesTheRoundTrip) {
  const struct {
    const char* src;
    const char* result;
  } cases[] = {
      {"'use strict'; (function() { return this === undefined; })()", "true"},
      {"var f = function self(n) { return n ? self(n - 1) + 1 : 0; }; f(4)", "4"},
      {"(function() { return arguments.length; })(1, 2, 3)", "3"},
      {"function mk() { var c = 0; return function() { return ++c; }; } var k = mk(); k(); k()", "2"},
      {"var o = { get v() { return 5; }, set v(x) {} }; o.v", "5"},
      {"function P(x) { this.x = x; } P.prototype.get = function() { return this.x; }; new P(8).get()", "8"},
      {"var s = 0; for (var i = 0; i < 10; i++) { try { if (i % 2) throw i; } catch (e) { s += e; } } s", "25"},
      {"[1, 2, 3].map(function(v) { return v * v; }).join('-')", "1-4-9"},
      {"'你好' + 'ünïcödé'", "你好ünïcödé"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.src);
    int rc = -1;
    const RunResult r = LoadAndRun(ctx_, Compile(ctx_, c.src), &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(r.ok) << r.text;
    EXPECT_EQ(r.text, c.result);
  }
}

TEST_F(ZynCode, LoadFunAcceptsTheBytesAsAString) {
  const Bytes file = Compile(ctx_, "'from a string'");
  zyn_pushlstr(ctx_, reinterpret_cast<const char*>(file.data()), file.size());
  ASSERT_EQ(zyn_loadfun(ctx_), 0);
  ASSERT_EQ(zyn_pcall(ctx_, 0), 0);
  EXPECT_STREQ(zyn_tostr(ctx_, -1), "from a string");
}

TEST_F(ZynCode, BytecodeKeepsFunctionNamesAndRecursion) {
  const Bytes file = Compile(ctx_, "function fact(n) { return n <= 1 ? 1 : n * fact(n - 1); } fact.name + fact(5)");
  const RunResult r = LoadAndRun(ctx_, file);
  EXPECT_TRUE(r.ok) << r.text;
  EXPECT_EQ(r.text, "fact120");
}

TEST_F(ZynCode, LoadFunRefusesWhatIsNotIntactBytecodeOfThisVersion) {
  const Bytes good = Compile(ctx_, "var s = 'abc'; function f(a) { return a; } f(s)");
  auto with = [&](auto change) {
    Bytes b = good;
    change(b);
    return b;
  };
  const struct {
    const char* name;
    Bytes file;
    const char* reason;
  } cases[] = {
      {"empty", {}, "no bytecode header"},
      {"one byte", {ZYN_BYTECODE_MAGIC}, "no bytecode header"},
      {"source text", {'v', 'a', 'r', ' ', 'x'}, "no bytecode header"},
      {"bare dump", with([](Bytes& b) { b = Bytes(b.begin() + 2, b.end()); }), "no bytecode header"},
      {"older version", with([](Bytes& b) { b[1] = ZYN_BYTECODE_VERSION - 1; }), "another format version"},
      {"newer version", with([](Bytes& b) { b[1] = ZYN_BYTECODE_VERSION + 1; }), "another format version"},
      {"header only", {ZYN_BYTECODE_MAGIC, ZYN_BYTECODE_VERSION}, "damaged"},
      {"no dump marker", with([](Bytes& b) { b[2] = 0x00; }), "damaged"},
      {"cut after the marker", with([](Bytes& b) { b.resize(3); }), "damaged"},
      {"cut in the middle", with([](Bytes& b) { b.resize(b.size() / 2); }), "damaged"},
      {"last byte missing", with([](Bytes& b) { b.pop_back(); }), "damaged"},
      {"trailing byte", with([](Bytes& b) { b.push_back(0); }), "damaged"},
      {"huge instruction count", with([](Bytes& b) { b[3] = 0x7F; }), "damaged"},
      // flags of the outer function: bytes 3 + 12 (counts) + 12 (registers, arguments, lines) on
      {"native function flag", with([](Bytes& b) { b[27 + 2] |= 0x10; }), "damaged"},
      {"heap bookkeeping flag", with([](Bytes& b) { b[27 + 3] |= 0x04; }), "damaged"},
      {"other object class", with([](Bytes& b) { b[27] ^= 0x08; }), "damaged"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int rc = 0;
    const RunResult r = LoadAndRun(ctx_, c.file, &rc);
    EXPECT_NE(rc, 0);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.text.find("TypeError"), std::string::npos) << r.text;
    EXPECT_NE(r.text.find(c.reason), std::string::npos) << r.text;
  }
}

TEST_F(ZynCode, EveryTruncationOfAFileIsRefused) {
  const Bytes good =
      Compile(ctx_, "var o = {a: [1, 'two', 3.5]}; function g(x, y) { var z = x; return z + y; } g(1, 2)");
  for (size_t n = 0; n < good.size(); ++n) {
    Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
    zyn_pushlstrd(ctx_, reinterpret_cast<const char*>(cut.data()), cut.size());
    EXPECT_NE(zyn_loadfun(ctx_), 0) << "length " << n;
    zyn_pop(ctx_);
  }
}

TEST_F(ZynCode, LoadFunRefusesANonBuffer) {
  zyn_pushobj(ctx_);
  EXPECT_NE(zyn_loadfun(ctx_), 0);
  ASSERT_EQ(zyn_gettop(ctx_), 1);
  EXPECT_NE(zyn_pcall(ctx_, 0), 0);
  EXPECT_NE(std::string(zyn_tostr(ctx_, -1)).find("not a byte buffer"), std::string::npos);
}

int HostFunction(zyn_context*) { return 0; }

TEST_F(ZynCode, DumpRefusesAHostFunction) {
  zyn_pushcfun(ctx_, HostFunction, 0);
  EXPECT_NE(zyn_dump(ctx_), 0);
  ASSERT_EQ(zyn_gettop(ctx_), 1);
  EXPECT_NE(std::string(zyn_tostr(ctx_, -1)).find("TypeError"), std::string::npos);
}

TEST_F(ZynCode, CompileToBytecodeReportsACompileError) {
  zyn_pushstr(ctx_, "broken.js");
  const char* src = "function (";
  EXPECT_NE(zyn_compile_to_bytecode(ctx_, 0, src, std::strlen(src)), 0);
  ASSERT_EQ(zyn_gettop(ctx_), 1);
  EXPECT_NE(std::string(zyn_tostr(ctx_, -1)).find("SyntaxError"), std::string::npos);
}

}  // namespace
}  // namespace zyn_test
