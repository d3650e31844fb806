// Value stack: shape, pushing, type tests and reading.
#include <cstring>
#include <functional>
#include <string>

#include "tests/zyn/ZynTest.h"

namespace zyn_test {
namespace {

using ZynStack = ZynTest;

TEST_F(ZynStack, CloneRemoveAndPopShapeTheStack) {
  zyn_pushint(ctx_, 1);
  zyn_pushint(ctx_, 2);
  zyn_pushint(ctx_, 3);
  zyn_clone(ctx_, 0);  // 1 2 3 1
  ASSERT_EQ(zyn_gettop(ctx_), 4);
  EXPECT_EQ(zyn_reqint(ctx_, -1), 1);
  zyn_uremove(ctx_, 1);  // 1 3 1
  ASSERT_EQ(zyn_gettop(ctx_), 3);
  EXPECT_EQ(zyn_reqint(ctx_, 1), 3);
  zyn_pop(ctx_);
  EXPECT_EQ(zyn_gettop(ctx_), 2);
  EXPECT_EQ(zyn_reqint(ctx_, -1), 3);
}

struct PushCase {
  const char* name;
  std::function<void(zyn_context*)> push;
  int type;
  int isarr, isfun, isnum, isobj, isstr, isnil;
};

int Nothing(zyn_context*) { return 0; }

TEST_F(ZynStack, PushedValuesHaveTheirTypeAndTests) {
  const PushCase cases[] = {
      {"null", zyn_pushnull, ZYN_TYPE_NULL, 0, 0, 0, 0, 0, 1},
      {"bool", [](zyn_context* c) { zyn_pushbool(c, 7); }, ZYN_TYPE_BOOL, 0, 0, 0, 0, 0, 0},
      {"int", [](zyn_context* c) { zyn_pushint(c, -5); }, ZYN_TYPE_NUMBER, 0, 0, 1, 0, 0, 0},
      {"num", [](zyn_context* c) { zyn_pushnum(c, 0.5); }, ZYN_TYPE_NUMBER, 0, 0, 1, 0, 0, 0},
      {"str", [](zyn_context* c) { zyn_pushstr(c, "x"); }, ZYN_TYPE_ING, 0, 0, 0, 0, 1, 0},
      {"null str", [](zyn_context* c) { zyn_pushstr(c, nullptr); }, ZYN_TYPE_NULL, 0, 0, 0, 0, 0, 1},
      {"lstr", [](zyn_context* c) { zyn_pushlstr(c, "a\0b", 3); }, ZYN_TYPE_ING, 0, 0, 0, 0, 1, 0},
      {"lstrd", [](zyn_context* c) { zyn_pushlstrd(c, "a\0b", 3); }, ZYN_TYPE_BUF, 0, 0, 0, 0, 0, 0},
      {"obj", zyn_pushobj, ZYN_TYPE_OBJ, 0, 0, 0, 1, 0, 0},
      {"arr", zyn_pusharr, ZYN_TYPE_OBJ, 1, 0, 0, 1, 0, 0},
      {"global", zyn_pushglobalobj, ZYN_TYPE_OBJ, 0, 0, 0, 1, 0, 0},
      {"stash", zyn_pushstash, ZYN_TYPE_OBJ, 0, 0, 0, 1, 0, 0},
      {"cfun", [](zyn_context* c) { zyn_pushcfun(c, Nothing, 0); }, ZYN_TYPE_OBJ, 0, 1, 0, 1, 0, 0},
      {"null ptr", [](zyn_context* c) { zyn_pushptr(c, nullptr); }, ZYN_TYPE_NIL, 0, 0, 0, 0, 0, 1},
      {"self outside a call", zyn_pushself, ZYN_TYPE_NIL, 0, 0, 0, 0, 0, 1},
  };
  for (const PushCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.push(ctx_);
    ASSERT_EQ(zyn_gettop(ctx_), 1);
    EXPECT_EQ(zyn_gettype(ctx_, -1), c.type);
    EXPECT_EQ(zyn_isarr(ctx_, -1), c.isarr);
    EXPECT_EQ(zyn_isfun(ctx_, -1), c.isfun);
    EXPECT_EQ(zyn_isnum(ctx_, -1), c.isnum);
    EXPECT_EQ(zyn_isobj(ctx_, -1), c.isobj);
    EXPECT_EQ(zyn_isstr(ctx_, -1), c.isstr);
    EXPECT_EQ(zyn_isnil(ctx_, -1), c.isnil);
    zyn_pop(ctx_);
  }
}

TEST_F(ZynStack, IndexOutsideTheFrameIsNone) {
  zyn_pushint(ctx_, 1);
  EXPECT_EQ(zyn_gettype(ctx_, 1), ZYN_TYPE_NONE);
  EXPECT_EQ(zyn_gettype(ctx_, -2), ZYN_TYPE_NONE);
  EXPECT_EQ(zyn_isnil(ctx_, 5), 0);
  EXPECT_EQ(zyn_getptr(ctx_, 5), nullptr);
}

TEST_F(ZynStack, ScriptValuesReportTheirTypes) {
  const struct {
    const char* src;
    int type;
  } cases[] = {
      {"undefined", ZYN_TYPE_NIL},
      {"null", ZYN_TYPE_NULL},
      {"true", ZYN_TYPE_BOOL},
      {"1.5", ZYN_TYPE_NUMBER},
      {"'s'", ZYN_TYPE_ING},
      {"({})", ZYN_TYPE_OBJ},
      {"[1]", ZYN_TYPE_OBJ},
      {"(function(){})", ZYN_TYPE_OBJ},
      {"new Uint8Array(2)", ZYN_TYPE_OBJ},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.src);
    zyn_pushstr(ctx_, "t.js");
    ASSERT_EQ(zyn_compilelstr(ctx_, 0, c.src, std::strlen(c.src)), 0);
    ASSERT_EQ(zyn_pcall(ctx_, 0), 0);
    EXPECT_EQ(zyn_gettype(ctx_, -1), c.type);
    zyn_pop(ctx_);
  }
}

TEST_F(ZynStack, ReadsGiveBackWhatWasPushed) {
  zyn_pushint(ctx_, -42);
  zyn_pushnum(ctx_, 2.75);
  zyn_pushbool(ctx_, 1);
  zyn_pushstr(ctx_, "héllo");
  EXPECT_EQ(zyn_reqint(ctx_, 0), -42);
  EXPECT_EQ(zyn_reqnum(ctx_, 1), 2.75);
  EXPECT_EQ(zyn_reqint(ctx_, 1), 2) << "cut toward zero";
  EXPECT_EQ(zyn_reqbool(ctx_, 2), 1);
  EXPECT_STREQ(zyn_reqstr(ctx_, 3), "héllo");
  EXPECT_EQ(zyn_getlen(ctx_, 3), 5u) << "length in characters";
}

TEST_F(ZynStack, ToStrCoercesInPlace) {
  const struct {
    std::function<void(zyn_context*)> push;
    const char* text;
  } cases[] = {
      {[](zyn_context* c) { zyn_pushint(c, 12); }, "12"},
      {[](zyn_context* c) { zyn_pushnum(c, 0.5); }, "0.5"},
      {[](zyn_context* c) { zyn_pushbool(c, 0); }, "false"},
      {zyn_pushnull, "null"},
      {zyn_pusharr, ""},
      {zyn_pushobj, "[object Object]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    c.push(ctx_);
    EXPECT_STREQ(zyn_tostr(ctx_, -1), c.text);
    EXPECT_EQ(zyn_gettype(ctx_, -1), ZYN_TYPE_ING);
    zyn_pop(ctx_);
  }
}

TEST_F(ZynStack, ToStrOfAValueWhoseConversionThrowsDoesNotRaise) {
  zyn_pushstr(ctx_, "t.js");
  const char* src = "({ toString: function() { throw new Error('nope'); } })";
  ASSERT_EQ(zyn_compilelstr(ctx_, 0, src, std::strlen(src)), 0);
  ASSERT_EQ(zyn_pcall(ctx_, 0), 0);
  EXPECT_STREQ(zyn_tostr(ctx_, -1), "Error: nope");
}

TEST_F(ZynStack, IdentityPointerIsStableAndPushesTheSameValue) {
  zyn_pushobj(ctx_);
  void* p = zyn_getptr(ctx_, -1);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(zyn_toptr(ctx_, -1), p);
  zyn_clone(ctx_, -1);
  EXPECT_EQ(zyn_getptr(ctx_, -1), p) << "a copy is the same value";
  zyn_pop(ctx_);
  zyn_pushptr(ctx_, p);
  EXPECT_EQ(zyn_getptr(ctx_, -1), p);
  zyn_pushobj(ctx_);
  EXPECT_NE(zyn_getptr(ctx_, -1), p);
  zyn_pushint(ctx_, 3);
  EXPECT_EQ(zyn_getptr(ctx_, -1), nullptr) << "numbers have no identity";
}

TEST_F(ZynStack, ArrayLengthCountsElements) {
  zyn_pusharr(ctx_);
  EXPECT_EQ(zyn_getlen(ctx_, -1), 0u);
  for (int i = 0; i < 3; ++i) {
    zyn_pushint(ctx_, i);
    zyn_putfieldidx(ctx_, -2, i);
  }
  EXPECT_EQ(zyn_getlen(ctx_, -1), 3u);
  zyn_pushobj(ctx_);
  EXPECT_EQ(zyn_getlen(ctx_, -1), 0u);
}

TEST_F(ZynStack, ToBufTurnsAStringIntoItsBytes) {
  zyn_pushlstr(ctx_, "a\0\xFF", 3);
  size_t len = 0;
  const auto* bytes = static_cast<const unsigned char*>(zyn_tobuf(ctx_, -1, &len));
  ASSERT_EQ(len, 3u);
  EXPECT_EQ(bytes[0], 'a');
  EXPECT_EQ(bytes[1], 0);
  EXPECT_EQ(bytes[2], 0xFF);
  EXPECT_EQ(zyn_gettype(ctx_, -1), ZYN_TYPE_BUF);
}

TEST_F(ZynStack, ToBufKeepsTheBytesOfAStringThatLooksLikeBytecode) {
  // Bytes starting with 0xFF (every bytecode file) are an internal symbol to the VM, not a plain string.
  for (const char* bytes : {"\xFF\x01\xBF", "\x80zz", "\x82q"}) {
    const size_t n = std::strlen(bytes);
    zyn_pushlstr(ctx_, bytes, n);
    size_t len = 0;
    const void* data = zyn_tobuf(ctx_, -1, &len);
    ASSERT_EQ(len, n);
    EXPECT_EQ(std::memcmp(data, bytes, n), 0);
    EXPECT_EQ(zyn_gettype(ctx_, -1), ZYN_TYPE_BUF);
    zyn_pop(ctx_);
  }
}

TEST_F(ZynStack, ToBufLeavesABufferAsItIs) {
  zyn_pushlstrd(ctx_, "xyz", 3);
  void* before = zyn_getptr(ctx_, -1);
  size_t len = 0;
  void* data = zyn_tobuf(ctx_, -1, &len);
  EXPECT_EQ(zyn_getptr(ctx_, -1), before);
  ASSERT_EQ(len, 3u);
  EXPECT_EQ(std::memcmp(data, "xyz", 3), 0);
  EXPECT_NE(zyn_tobuf(ctx_, -1, nullptr), nullptr) << "the length is optional";
}

TEST_F(ZynStack, PushLStrKeepsEmbeddedNulBytes) {
  zyn_pushlstr(ctx_, "a\0b", 3);
  EXPECT_EQ(zyn_getlen(ctx_, -1), 3u);
  zyn_pushlstr(ctx_, nullptr, 0);
  EXPECT_STREQ(zyn_reqstr(ctx_, -1), "");
}

int ReadSelfName(zyn_context* ctx) {
  zyn_pushself(ctx);
  zyn_getfieldstr(ctx, -1, "name");
  return 1;
}

TEST_F(ZynStack, PushSelfIsTheCallsThis) {
  Global("readName", ReadSelfName, 0);
  EXPECT_EQ(Eval("var o = { name: 'box', read: readName }; o.read()"), "box");
}

int CountArgs(zyn_context* ctx) {
  zyn_pushint(ctx, zyn_gettop(ctx));
  return 1;
}

TEST_F(ZynStack, HostFunctionSeesItsDeclaredArgumentCount) {
  zyn_pushglobalobj(ctx_);
  zyn_pushcfun(ctx_, CountArgs, 2);
  zyn_putfieldstr(ctx_, -2, "two");
  zyn_pushcfun(ctx_, CountArgs, -1);
  zyn_putfieldstr(ctx_, -2, "any");
  zyn_pop(ctx_);
  EXPECT_EQ(Eval("[two(), two(1,2,3), any(), any(1,2,3)].join()"), "2,2,0,3");
}

int RequireArgs(zyn_context* ctx) {
  const char* which = zyn_reqstr(ctx, 0);
  if (std::strcmp(which, "int") == 0) zyn_reqint(ctx, 1);
  if (std::strcmp(which, "num") == 0) zyn_reqnum(ctx, 1);
  if (std::strcmp(which, "bool") == 0) zyn_reqbool(ctx, 1);
  if (std::strcmp(which, "str") == 0) zyn_reqstr(ctx, 1);
  zyn_pushstr(ctx, "passed");
  return 1;
}

TEST_F(ZynStack, RequireOfAWrongTypeRaisesAScriptError) {
  Global("req", RequireArgs, 2);
  const struct {
    const char* src;
    bool ok;
  } cases[] = {
      {"req('int', 1)", true},     {"req('int', '1')", false},   {"req('num', 1.5)", true},
      {"req('num', null)", false}, {"req('bool', false)", true}, {"req('bool', 0)", false},
      {"req('str', '')", true},    {"req('str', 1)", false},     {"req('str')", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.src);
    RunResult r = RunScript(ctx_, c.src);
    EXPECT_EQ(r.ok, c.ok) << r.text;
    if (!c.ok) {
      EXPECT_NE(r.text.find("TypeError"), std::string::npos) << r.text;
    }
  }
}

}  // namespace
}  // namespace zyn_test
