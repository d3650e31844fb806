// References and finalizers.
#include <string>
#include <vector>

#include "tests/zyn/ZynTest.h"

namespace zyn_test {
namespace {

std::vector<void*> finalized;
std::vector<bool> finalizedAtDestroy;
int handleToDrop = 0;

int RecordFinalize(zyn_context* ctx) {
  finalized.push_back(zyn_toptr(ctx, 0));
  finalizedAtDestroy.push_back(zyn_gettype(ctx, 1) == ZYN_TYPE_BOOL && zyn_reqbool(ctx, 1) == 1);
  return 0;
}

// A finalizer that takes and releases handles while the table may be in the middle of a release.
int ReentrantFinalize(zyn_context* ctx) {
  finalized.push_back(zyn_toptr(ctx, 0));
  zyn_pushstr(ctx, "made in a finalizer");
  const int h = zyn_refobj(ctx);
  zyn_unref(ctx, handleToDrop);
  zyn_unref(ctx, h);
  return 0;
}

class ZynReferences : public ZynTest {
 protected:
  void SetUp() override {
    ZynTest::SetUp();
    finalized.clear();
    finalizedAtDestroy.clear();
  }

  /// Pushes a new object whose finalizer records it; returns its identity pointer.
  void* PushFinalizable(cs_function finalizer = RecordFinalize) {
    zyn_pushobj(ctx_);
    zyn_pushcfun(ctx_, finalizer, 2);
    zyn_setfin(ctx_, -2);
    return zyn_getptr(ctx_, -1);
  }

  [[nodiscard]] bool WasFinalized(void* p) const {
    for (void* f : finalized) {
      if (f == p) return true;
    }
    return false;
  }
};

TEST_F(ZynReferences, HandlesAreNonZeroAndGiveTheValueBack) {
  zyn_pushobj(ctx_);
  void* p = zyn_getptr(ctx_, -1);
  const int h = zyn_refobj(ctx_);
  EXPECT_NE(h, 0);
  EXPECT_EQ(zyn_gettop(ctx_), 0) << "refobj pops the value";
  zyn_pushref(ctx_, h);
  EXPECT_EQ(zyn_getptr(ctx_, -1), p);
}

TEST_F(ZynReferences, AnyValueCanBeReferenced) {
  zyn_pushptr(ctx_, nullptr);  // undefined
  const int undef = zyn_refobj(ctx_);
  zyn_pushint(ctx_, 5);
  const int five = zyn_refobj(ctx_);
  EXPECT_NE(undef, 0);
  EXPECT_NE(five, undef);
  zyn_pushref(ctx_, five);
  EXPECT_EQ(zyn_reqint(ctx_, -1), 5);
  zyn_pushref(ctx_, undef);
  EXPECT_EQ(zyn_gettype(ctx_, -1), ZYN_TYPE_NIL);
}

TEST_F(ZynReferences, ReferenceKeepsTheValueAliveAcrossCollections) {
  void* p = PushFinalizable();
  const int h = zyn_refobj(ctx_);
  Eval("var junk = []; for (var i = 0; i < 1000; i++) junk.push({ i: i }); junk = null;");
  zyn_gc(ctx_);
  EXPECT_FALSE(WasFinalized(p));
  zyn_pushref(ctx_, h);
  EXPECT_EQ(zyn_getptr(ctx_, -1), p);
}

TEST_F(ZynReferences, UnrefFreesTheValueAndItsFinalizerSeesIt) {
  void* p = PushFinalizable();
  const int h = zyn_refobj(ctx_);
  zyn_unref(ctx_, h);
  zyn_gc(ctx_);
  ASSERT_EQ(finalized.size(), 1u);
  EXPECT_EQ(finalized[0], p) << "argument 0 is the dying object";
  EXPECT_FALSE(finalizedAtDestroy[0]);
  zyn_pushref(ctx_, h);
  EXPECT_EQ(zyn_gettype(ctx_, -1), ZYN_TYPE_NIL);
}

TEST_F(ZynReferences, ReleasedHandlesAreReusedAndDoubleReleaseIsHarmless) {
  zyn_pushstr(ctx_, "a");
  const int a = zyn_refobj(ctx_);
  zyn_pushstr(ctx_, "b");
  const int b = zyn_refobj(ctx_);
  zyn_unref(ctx_, a);
  zyn_unref(ctx_, a);  // again: ignored, must not hand a out twice
  zyn_unref(ctx_, 0);
  zyn_unref(ctx_, 12345);
  zyn_unref(ctx_, -3);
  zyn_pushstr(ctx_, "c");
  const int c = zyn_refobj(ctx_);
  zyn_pushstr(ctx_, "d");
  const int d = zyn_refobj(ctx_);
  EXPECT_EQ(c, a);
  EXPECT_NE(d, a);
  EXPECT_NE(d, b);
  const struct {
    int handle;
    const char* text;
  } expect[] = {{b, "b"}, {c, "c"}, {d, "d"}};
  for (const auto& e : expect) {
    zyn_pushref(ctx_, e.handle);
    EXPECT_STREQ(zyn_reqstr(ctx_, -1), e.text);
    zyn_pop(ctx_);
  }
}

TEST_F(ZynReferences, UnknownHandlesPushUndefined) {
  for (int h : {0, -1, 1, 999}) {
    zyn_pushref(ctx_, h);
    EXPECT_EQ(zyn_gettype(ctx_, -1), ZYN_TYPE_NIL) << h;
    zyn_pop(ctx_);
  }
}

TEST_F(ZynReferences, FinalizerMayUseTheTableWhileAHandleIsReleased) {
  zyn_pushstr(ctx_, "dropped by the finalizer");
  handleToDrop = zyn_refobj(ctx_);
  void* p = PushFinalizable(ReentrantFinalize);
  const int h = zyn_refobj(ctx_);
  zyn_unref(ctx_, h);  // frees the object at once: the finalizer runs inside this call
  zyn_gc(ctx_);
  ASSERT_EQ(finalized.size(), 1u);
  EXPECT_EQ(finalized[0], p);
  zyn_pushref(ctx_, handleToDrop);
  EXPECT_EQ(zyn_gettype(ctx_, -1), ZYN_TYPE_NIL);
  zyn_pop(ctx_);
  // The table is still sound: new handles are distinct and hold their values.
  std::vector<int> handles;
  for (int i = 0; i < 5; ++i) {
    zyn_pushint(ctx_, i);
    handles.push_back(zyn_refobj(ctx_));
  }
  for (int i = 0; i < 5; ++i) {
    zyn_pushref(ctx_, handles[i]);
    EXPECT_EQ(zyn_reqint(ctx_, -1), i);
    zyn_pop(ctx_);
  }
}

TEST_F(ZynReferences, GetFinGivesTheOwnOrInheritedFinalizer) {
  zyn_pushobj(ctx_);
  zyn_getfin(ctx_, -1);
  EXPECT_EQ(zyn_gettype(ctx_, -1), ZYN_TYPE_NIL) << "none yet";
  zyn_pop(ctx_);

  zyn_pushcfun(ctx_, RecordFinalize, 2);
  void* fin = zyn_getptr(ctx_, -1);
  zyn_setfin(ctx_, 0);
  zyn_getfin(ctx_, 0);
  EXPECT_EQ(zyn_getptr(ctx_, -1), fin);
  zyn_pop(ctx_);

  zyn_pushobj(ctx_);  // inherits from the first object
  zyn_clone(ctx_, 0);
  zyn_setmeta(ctx_, -2);
  zyn_getfin(ctx_, -1);
  EXPECT_EQ(zyn_getptr(ctx_, -1), fin);

  zyn_pushint(ctx_, 1);
  zyn_getfin(ctx_, -1);
  EXPECT_EQ(zyn_gettype(ctx_, -1), ZYN_TYPE_NIL) << "a number has no finalizer";
}

TEST_F(ZynReferences, InheritedFinalizerRunsForEachInstance) {
  zyn_pushobj(ctx_);  // the prototype
  zyn_pushcfun(ctx_, RecordFinalize, 2);
  zyn_setfin(ctx_, -2);
  const int proto = zyn_refobj(ctx_);
  std::vector<void*> instances;
  for (int i = 0; i < 3; ++i) {
    zyn_pushobj(ctx_);
    zyn_pushref(ctx_, proto);
    zyn_setmeta(ctx_, -2);
    instances.push_back(zyn_getptr(ctx_, -1));
    zyn_pop(ctx_);  // garbage now
  }
  zyn_gc(ctx_);
  for (void* p : instances) EXPECT_TRUE(WasFinalized(p));
  EXPECT_EQ(finalized.size(), 3u) << "the prototype is still referenced";
}

TEST_F(ZynReferences, DestroyFinalizesWhatIsLeft) {
  void* kept = PushFinalizable();
  (void)zyn_refobj(ctx_);
  zyn_destroy(ctx_);
  ctx_ = nullptr;
  ASSERT_EQ(finalized.size(), 1u);
  EXPECT_EQ(finalized[0], kept);
  EXPECT_TRUE(finalizedAtDestroy[0]);
}

}  // namespace
}  // namespace zyn_test
