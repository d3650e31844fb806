#include <gtest/gtest.h>

#include "engine/scene/SceneObject.h"
#include "host/script/CustomBehaviour.h"
#include "host/script/DynCaller.h"
#include "host/wrap/WrapCore.h"
#include "tests/host/script/ScriptFixture.h"

namespace game::test {
namespace {

using velmar::MakeRef;
using velmar::Ref;

/// Stands in for the platform Java object: a generic call method taking a method name and an argument list.
class FakeJavaObject final : public velmar::VelmarObject {
  VELMAR_OBJECT(FakeJavaObject, velmar::VelmarObject)
 public:
  std::string Describe(std::string method, VarArray args) {
    return method + "/" + std::to_string(args.size()) + (args.empty() ? "" : "/" + args[0].ToString());
  }
  int32_t Add(int32_t a, int32_t b) { return a + b; }
  static std::string Version() { return "1.0"; }
};

class DynCallerTest : public ScriptTest {
 protected:
  static void SetUpTestSuite() {
    DynCaller::Add<&FakeJavaObject::Add>("Add");
    DynCaller::Add<&FakeJavaObject::Describe>("CallStatic");
    DynCaller::AddStatic<FakeJavaObject, &FakeJavaObject::Version>("Version");
    DynCaller::AddGeneric<FakeJavaObject>(
        "Call", +[](FakeJavaObject&, const velmar::Type& t, std::string method, VarArray args) {
          return t.Name() + ":" + method + "/" + std::to_string(args.size());
        });
  }
  void SetUp() override {
    ScriptTest::SetUp();
    Native::reg_start(ctx());
    Native::reg_mod_start(ctx(), "Test");
    wrap::ClassDef<FakeJavaObject>("Test", "FakeJavaObject").constructor<&wrap::New<FakeJavaObject>>().Register(ctx());
    Native::reg_mod_end(ctx());
    Native::reg_end(ctx());
  }
};

TEST_F(DynCallerTest, HostCalls) {
  auto j = MakeRef<FakeJavaObject>();
  EXPECT_EQ(DynCaller::Invoke(nullptr, j.Get(), "Add", nullptr, VarArray{2.0, 3.0}).asNumber(), 5);
  EXPECT_EQ(DynCaller::Invoke(&FakeJavaObject::StaticType(), nullptr, "Version", nullptr, {}).asString(), "1.0");
  const velmar::Type* string[] = {&velmar::SceneObject::StaticType()};
  EXPECT_EQ(
      DynCaller::Invoke(nullptr, j.Get(), "Call", DynCaller::TypeArgs(string), VarArray{"m", VarArray{}}).asString(),
      "SceneObject:m/0");
  EXPECT_THROW(DynCaller::Invoke(nullptr, j.Get(), "Call", nullptr, {}), NullReference) << "not generic: no match";
  EXPECT_THROW(DynCaller::Invoke(nullptr, j.Get(), "Missing", nullptr, {}), NullReference);
  EXPECT_THROW(DynCaller::Invoke(nullptr, j.Get(), "Add", nullptr, VarArray{1.0}), std::invalid_argument);
  EXPECT_THROW(DynCaller::Invoke(&FakeJavaObject::StaticType(), nullptr, "Add", nullptr, VarArray{1.0, 2.0}),
               NullReference)
      << "an instance method needs its object";
  EXPECT_EQ(DynCaller::JavaInvoke(nullptr, j.Get(), "CallStatic", nullptr, "getName", VarArray{7.0}).asString(),
            "getName/1/7");
}

TEST_F(DynCallerTest, ScriptCalls) {
  struct Case {
    const char* src;
    const char* expected;
  } cases[] = {
      {"var j = new Test.FakeJavaObject(); Game.DynCaller.Invoke(null, j, 'Add', null, [20, 22])", "42"},
      {"Game.DynCaller.JavaInvoke(null, j, 'Call', VelmarEngine.Transform.GetType(), 'getX', [1, 'a'])",
       "Transform:getX/2"},
      {"Game.DynCaller.JavaInvoke(null, j, 'CallStatic', null, 'init', [])", "init/0"},
      {"Game.DynCaller.Invoke(Test.FakeJavaObject.GetType(), null, 'Version', null, [])", "1.0"},
      {"try { Game.DynCaller.Invoke(null, j, 'Nope', null, []) } catch (e) { e.message }",
       "throwgame::NullReference: no method FakeJavaObject.Nope to call by name"},
      {"try { Game.DynCaller.Invoke(null, j, 'Add', null) } catch (e) { e.message }", "参数数量不匹配"},
      // the engine methods in the table
      {"var go = new VelmarEngine.SceneObject('g'); Game.DynCaller.Invoke(null, go, 'SetActive', null, [false]);"
       "go.activeSelf",
       "false"},
      {"var cb = Game.DynCaller.Invoke(null, go, 'AddComponent', Game.CustomBehaviour.GetType(), []);"
       "Game.DynCaller.Invoke(null, go, 'GetComponent', Game.CustomBehaviour.GetType(), []) === cb",
       "true"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.src), c.expected) << c.src;
}

}  // namespace
}  // namespace game::test
