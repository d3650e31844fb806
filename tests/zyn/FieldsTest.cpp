// Object members, prototypes and string joining.
#include "tests/zyn/ZynTest.h"

namespace zyn_test {
namespace {

using ZynFields = ZynTest;

TEST_F(ZynFields, PutThenGetByKeyAndIndex) {
  zyn_pushobj(ctx_);
  zyn_pushint(ctx_, 7);
  zyn_putfieldstr(ctx_, -2, "seven");
  zyn_pushstr(ctx_, "first");
  zyn_putfieldidx(ctx_, -2, 0);
  ASSERT_EQ(zyn_gettop(ctx_), 1) << "put pops the value";

  EXPECT_EQ(zyn_getfieldstr(ctx_, 0, "seven"), 1);
  EXPECT_EQ(zyn_reqint(ctx_, -1), 7);
  EXPECT_EQ(zyn_getfieldidx(ctx_, 0, 0), 1);
  EXPECT_STREQ(zyn_reqstr(ctx_, -1), "first");
  EXPECT_EQ(zyn_gettop(ctx_), 3);
}

TEST_F(ZynFields, AbsentMemberPushesUndefined) {
  zyn_pushobj(ctx_);
  EXPECT_EQ(zyn_getfieldstr(ctx_, -1, "missing"), 0);
  EXPECT_EQ(zyn_gettype(ctx_, -1), ZYN_TYPE_NIL);
  EXPECT_EQ(zyn_getfieldidx(ctx_, 0, 3), 0);
  EXPECT_EQ(zyn_gettype(ctx_, -1), ZYN_TYPE_NIL);
}

TEST_F(ZynFields, DeleteByIndexKeepsTheArrayLength) {
  zyn_pusharr(ctx_);
  for (int i = 0; i < 3; ++i) {
    zyn_pushint(ctx_, i * 10);
    zyn_putfieldidx(ctx_, -2, i);
  }
  zyn_delfieldidx(ctx_, -1, 1);
  EXPECT_EQ(zyn_getfieldidx(ctx_, -1, 1), 0);
  zyn_pop(ctx_);
  EXPECT_EQ(zyn_getlen(ctx_, -1), 3u);
}

TEST_F(ZynFields, StashIsHiddenFromScripts) {
  zyn_pushstash(ctx_);
  zyn_pushstr(ctx_, "secret");
  zyn_putfieldstr(ctx_, -2, "mSearchArgs");
  zyn_pop(ctx_);
  EXPECT_EQ(Eval("typeof mSearchArgs"), "undefined");
  zyn_pushstash(ctx_);
  zyn_getfieldstr(ctx_, -1, "mSearchArgs");
  EXPECT_STREQ(zyn_reqstr(ctx_, -1), "secret");
}

TEST_F(ZynFields, SetMetaMakesTheObjectInherit) {
  zyn_pushobj(ctx_);  // the object
  zyn_pushobj(ctx_);  // its new prototype
  zyn_pushint(ctx_, 5);
  zyn_putfieldstr(ctx_, -2, "inherited");
  zyn_setmeta(ctx_, -2);
  ASSERT_EQ(zyn_gettop(ctx_), 1);
  zyn_getfieldstr(ctx_, 0, "inherited");
  EXPECT_EQ(zyn_reqint(ctx_, -1), 5);
  zyn_pop(ctx_);
  zyn_getmeta(ctx_, 0);
  zyn_getfieldstr(ctx_, -1, "inherited");
  EXPECT_EQ(zyn_reqint(ctx_, -1), 5) << "getmeta of an object gives its own prototype";
}

TEST_F(ZynFields, GetMetaOfAFunctionIsThePrototypeOfItsInstances) {
  Eval("function Box() {} Box.prototype.kind = 'box'; var b = new Box();");
  zyn_pushglobalobj(ctx_);
  zyn_getfieldstr(ctx_, -1, "Box");
  zyn_getmeta(ctx_, -1);
  zyn_getfieldstr(ctx_, 0, "b");
  zyn_getmeta(ctx_, -1);
  EXPECT_EQ(zyn_getptr(ctx_, -1), zyn_getptr(ctx_, 2));
}

TEST_F(ZynFields, GetMetaOfANonObjectIsUndefined) {
  zyn_pushint(ctx_, 1);
  zyn_getmeta(ctx_, -1);
  EXPECT_EQ(zyn_gettype(ctx_, -1), ZYN_TYPE_NIL);
}

TEST_F(ZynFields, UstrcatJoinsTheTopValues) {
  zyn_pushint(ctx_, 99);  // stays
  zyn_pushstr(ctx_, "a");
  zyn_pushint(ctx_, 1);
  zyn_pushstr(ctx_, "\n");
  zyn_ustrcat(ctx_, 3);
  ASSERT_EQ(zyn_gettop(ctx_), 2);
  EXPECT_STREQ(zyn_reqstr(ctx_, -1), "a1\n");
  zyn_ustrcat(ctx_, 0);
  EXPECT_STREQ(zyn_reqstr(ctx_, -1), "");
}

int PutOnUndefined(zyn_context* ctx) {
  zyn_pushint(ctx, 1);
  zyn_getfieldstr(ctx, -1, "x");  // fine: numbers have members
  zyn_pushnull(ctx);
  zyn_getfieldstr(ctx, -1, "x");  // raises
  return 0;
}

TEST_F(ZynFields, MemberOfNullRaises) {
  Global("bad", PutOnUndefined, 0);
  EXPECT_NE(EvalError("bad()").find("TypeError"), std::string::npos);
}

}  // namespace
}  // namespace zyn_test
