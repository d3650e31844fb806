#include <gtest/gtest.h>

#include <cstring>

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "host/script/Bind.h"
#include "tests/host/script/ScriptFixture.h"
#include "zyn/zyn.h"

namespace game::test {
namespace {

using velmar::MakeRef;
using velmar::Ref;
using velmar::SceneObject;

/// A class whose base is registered but which is not itself.
class UnregisteredObject final : public velmar::VelmarObject {
  VELMAR_OBJECT(UnregisteredObject, velmar::VelmarObject)
};

class BindObjectsMgrTest : public ScriptTest {
 protected:
  /// Pushes `o` with its registered path and returns the script object's identity, leaving the stack as it was.
  void* PushAndPeek(velmar::VelmarObject* o) {
    ZynScriptManager::PushObject(ctx(), o);
    void* p = Native::getptr(ctx(), -1);
    Native::pop(ctx());
    return p;
  }
  /// Stores the value on top under a global name (and pops it).
  void SetGlobal(const char* name) {
    Native::pushglobalobj(ctx());
    Native::clone(ctx(), -2);
    Native::putfieldstr(ctx(), -2, name);
    Native::pop(ctx());
    Native::pop(ctx());
  }
};

TEST_F(BindObjectsMgrTest, OneScriptObjectPerRegisteredHostObject) {
  Ref<SceneObject> go = SceneObject::Create("a");
  ZynScriptManager::PushObject(ctx(), go.Get());
  void* first = Native::getptr(ctx(), -1);
  SetGlobal("held");
  EXPECT_EQ(PushAndPeek(go.Get()), first);
  EXPECT_EQ(BindObjectsMgr::GetCsObject(first), go.Get());
  EXPECT_EQ(BindObjectsMgr::GetTsObjectPtr(go.Get()), first);
  EXPECT_EQ(Eval("held instanceof VelmarEngine.SceneObject"), "true");
}

TEST_F(BindObjectsMgrTest, DestroyedObjects) {
  Ref<SceneObject> bound = SceneObject::Create("bound");
  ZynScriptManager::PushObject(ctx(), bound.Get());
  void* p = Native::getptr(ctx(), -1);
  SetGlobal("held");
  Ref<SceneObject> loose = SceneObject::Create("loose");
  SceneObject::DestroyImmediate(bound.Get());
  SceneObject::DestroyImmediate(loose.Get());
  EXPECT_EQ(PushAndPeek(bound.Get()), p) << "a bound destroyed object keeps its script object";
  ZynScriptManager::PushObject(ctx(), loose.Get());
  EXPECT_EQ(Native::gettype(ctx(), -1), ZYN_TYPE_NULL);
  Native::pop(ctx());
}

TEST_F(BindObjectsMgrTest, FinalizedScriptObjectLeavesTheTable) {
  Ref<SceneObject> go = SceneObject::Create("a");
  ZynScriptManager::PushObject(ctx(), go.Get());
  SetGlobal("held");
  EXPECT_EQ(Eval("held.mark = 1; held = null; 'dropped'"), "dropped");
  zyn_gc(ctx());
  EXPECT_EQ(BindObjectsMgr::GetTsObjectPtr(go.Get()), nullptr);
  const size_t before = BindObjectsMgr::Count();
  ZynScriptManager::PushObject(ctx(), go.Get());
  void* again = Native::getptr(ctx(), -1);
  SetGlobal("held");
  EXPECT_EQ(BindObjectsMgr::GetCsObject(again), go.Get());
  EXPECT_EQ(BindObjectsMgr::Count(), before + 1);
  EXPECT_EQ(Eval("typeof held.mark + ' ' + held.name"), "undefined a") << "a new script object";
}

TEST_F(BindObjectsMgrTest, UnregisteredClassGetsAPlainObjectAtEveryPush) {
  auto pair = MakeRef<UnregisteredObject>();
  (void)PushAndPeek(pair.Get());
  ZynScriptManager::PushObject(ctx(), pair.Get());
  void* b = Native::getptr(ctx(), -1);
  SetGlobal("plain");
  EXPECT_EQ(BindObjectsMgr::GetTsObjectPtr(pair.Get()), b) << "the reverse map names the newest";
  EXPECT_EQ(Eval("Object.getPrototypeOf(plain) === Object.prototype && __is_cs_object(plain)"), "true");
}

TEST_F(BindObjectsMgrTest, GetVarObjectReadsEveryKind) {
  struct Case {
    const char* src;
    const char* text;
  } cases[] = {
      {"true", "True"},           {"1.5", "1.5"},   {"'s'", "s"}, {"null", "null"}, {"undefined", "null"},
      {"(function(){})", "null"}, {"({})", "null"},
  };
  for (const Case& c : cases) {
    Native::pushstr(ctx(), "t");
    ASSERT_EQ(Native::compilelstr(ctx(), 0, c.src, std::strlen(c.src)), 0);
    ASSERT_EQ(Native::pcall(ctx(), 0), 0);
    EXPECT_EQ(Bind::GetVarObject(ctx(), -1).ToString(), c.text) << c.src;
    Native::pop(ctx());
  }
  const char* src = "[1, [2, 'x'], function () {}]";
  Native::pushstr(ctx(), "t");
  ASSERT_EQ(Native::compilelstr(ctx(), 0, src, std::strlen(src)), 0);
  ASSERT_EQ(Native::pcall(ctx(), 0), 0);
  VarValue v = Bind::GetVarObject(ctx(), -1);
  Native::pop(ctx());
  ASSERT_TRUE(v.isArray());
  ASSERT_EQ(v.asArray().size(), 3u);
  EXPECT_EQ(v.asArray()[0].asNumber(), 1.0);
  ASSERT_TRUE(v.asArray()[1].isArray());
  EXPECT_EQ(v.asArray()[1].asArray()[1].asString(), "x");
  EXPECT_TRUE(v.asArray()[2].isNull());
}

TEST_F(BindObjectsMgrTest, DumpCountsByClass) {
  Ref<SceneObject> a = SceneObject::Create("a"), b = SceneObject::Create("b");
  BindObjectsMgr::Clear();
  for (SceneObject* o : {a.Get(), b.Get()}) {
    ZynScriptManager::PushObject(ctx(), o);
    SetGlobal(o == a.Get() ? "ga" : "gb");
  }
  ZynScriptManager::PushObject(ctx(), a->transform());
  SetGlobal("gt");
  SceneObject::DestroyImmediate(b.Get());
  const std::string dump = BindObjectsMgr::Dump();
  EXPECT_EQ(dump.substr(0, 8), "count:3\n");
  EXPECT_NE(dump.find("SceneObject:2\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("Transform:1\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("---------------\ncache object\n"), std::string::npos) << dump;
  EXPECT_EQ(dump.back(), '1') << "one destroyed scene object still held";
}

}  // namespace
}  // namespace game::test
