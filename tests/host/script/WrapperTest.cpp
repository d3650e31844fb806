// The generated wrappers end to end: overload choice and its errors, readers
// and pushers by declared type, array conversion, out parameters, host
// failures, and the registration table.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/scene/SceneObject.h"
#include "host/wrap/WrapCore.h"
#include "tests/host/script/ScriptFixture.h"

namespace game::test {
namespace {

using velmar::MakeRef;
using velmar::Ref;
using velmar::Vector3;

class Probe final : public velmar::VelmarObject {
  VELMAR_OBJECT(Probe, velmar::VelmarObject)
 public:
  int32_t count = 0;
};

}  // namespace
}  // namespace game::test

MORLUNE_DONOT_WRAP(game::test::Probe, "hidden")

namespace game::test {
namespace {

/// Derives from a registered class without being registered itself.
class ProbeChild final : public velmar::VelmarObject {
  VELMAR_OBJECT(ProbeChild, velmar::VelmarObject)
};

std::string PickObject(velmar::SceneObject* o) { return o ? "object" : "null object"; }
std::string PickString(std::string s) { return "string " + s; }
std::string Str(std::optional<std::string> s) { return s ? *s : "null"; }
int32_t Int(int32_t i) { return i; }
int32_t Short(int16_t i) { return i; }
double UInt(uint32_t u) { return u; }
int32_t Char(char16_t c) { return c; }
template <typename T>
std::string Join(std::vector<T> v) {
  std::string out;
  for (const T& x : v) out += (out.empty() ? "" : ",") + std::to_string(x);
  return out;
}
std::string Ints(std::vector<int32_t> v) { return Join(std::move(v)); }
std::string Bytes(std::vector<uint8_t> v) { return Join(std::move(v)); }
std::string Vectors(std::vector<Vector3> v) {
  std::string out;
  for (const Vector3& x : v) out += std::to_string(static_cast<int>(x.x));
  return out;
}
/// Two by-reference numbers and a boolean, and a result.
int32_t Out(int32_t& a, bool& b, double& c) {
  a *= 2;
  b = !b;
  c += 0.5;
  return 7;
}
void Scale(Vector3& v, float s) { v = v * s; }
/// A box by reference and a result, but no number or boolean by reference.
float Grow(Vector3& v, float s) {
  v = v * s;
  return v.x;
}
Vector3 Make(float x) { return {x, 0, 0}; }
void Fail() { throw std::runtime_error("bad"); }
Ref<velmar::VelmarObject> Child() { return Ref<velmar::VelmarObject>(MakeRef<ProbeChild>()); }
std::vector<int32_t> HostInts() { return {4, 5, 6}; }
void Bump(Probe& p, int32_t by) { p.count += by; }
Ref<Probe> NewProbe() { return MakeRef<Probe>(); }

class WrapperTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    Native::reg_start(ctx());
    Native::reg_mod_start(ctx(), "Test");
    wrap::ClassDef<Probe>("Test", "Probe")
        .constructor<&NewProbe>()
        .field<&Probe::count>("count")
        .method<&Bump>("Bump")
        .static_method<&PickObject, &PickString>("Pick")
        .static_method<&Str>("Str")
        .static_method<&Int>("Int")
        .static_method<&Short>("Short")
        .static_method<&UInt>("UInt")
        .static_method<&Char>("Char")
        .static_method<&Ints>("Ints")
        .static_method<&Bytes>("Bytes")
        .static_method<&Vectors>("Vectors")
        .static_method<&Out>("Out")
        .static_method<&Scale>("Scale")
        .static_method<&Grow>("Grow")
        .static_method<&Make>("Make")
        .static_method<&Fail>("Fail")
        .static_method<&Child>("Child")
        .static_method<&HostInts>("HostInts")
        .Register(ctx());
    Native::reg_mod_end(ctx());
    Native::reg_end(ctx());
  }
};

TEST_F(WrapperTest, ScriptCalls) {
  struct Case {
    const char* src;
    const char* expected;
  } cases[] = {
      // overloads of one parameter: a bound object, a string, neither
      {"Test.Probe.Pick(new VelmarEngine.SceneObject('x'))", "object"},
      {"Test.Probe.Pick('s')", "string s"},
      {"Test.Probe.Pick(null)", "null object"},
      {"try { Test.Probe.Pick(1) } catch (e) { e.message }", "参数数量不匹配"},
      {"try { Test.Probe.Pick() } catch (e) { e.message }", "参数数量不匹配"},
      {"try { Test.Probe.Int(1, 2) } catch (e) { e.message }", "参数数量不匹配"},
      // a plain script object where a class is expected passes null
      {"Test.Probe.Pick({})", "null object"},
      // readers by declared type
      {"Test.Probe.Str(5)", "null"},
      {"Test.Probe.Str('五')", "五"},
      {"Test.Probe.Int(-2.9)", "-2"},
      {"Test.Probe.Short(70000)", "4464"},
      {"Test.Probe.UInt(4294967295)", "4294967295"},
      {"Test.Probe.Char(65601)", "65"},
      {"try { Test.Probe.Int('x') } catch (e) { e.name }", "TypeError"},
      // script arrays element by element
      {"Test.Probe.Ints([1.5, 2.5, '3', true])", "2,2,3,1"},
      {"Test.Probe.Ints([])", ""},
      {"try { Test.Probe.Bytes([300]) } catch (e) { e.message.indexOf('throw') }", "0"},
      {"try { Test.Probe.Ints([1, null]) } catch (e) { e.message.indexOf('throw') }", "0"},
      {"Test.Probe.Vectors([new VelmarEngine.Vector3(1, 0, 0), new VelmarEngine.Vector3(2, 0, 0)])", "12"},
      // by-reference numbers and booleans come back after the result; a box is written in place
      {"Test.Probe.Out(3, true, 1).join()", "7,6,false,1.5"},
      {"var v = new VelmarEngine.Vector3(1, 2, 3); Test.Probe.Scale(v, 2); v.z", "6"},
      // a box by reference alone still makes the result an array: [result], or [] without one
      {"var v = new VelmarEngine.Vector3(1, 2, 3), r = Test.Probe.Grow(v, 2); r.length + ' ' + r[0] + ' ' + v.z",
       "1 2 6"},
      {"var r = Test.Probe.Scale(new VelmarEngine.Vector3(1, 2, 3), 2); Array.isArray(r) + ' ' + r.length", "true 0"},
      // value boxes are new at every push
      {"var a = Test.Probe.Make(1), b = Test.Probe.Make(1); a.x = 5; (a !== b) + ' ' + b.x", "true 1"},
      // host failures
      {"try { Test.Probe.Fail() } catch (e) { e.message }", "throwstd::runtime_error: bad"},
      {"try { Test.Probe.prototype.Bump.call(new VelmarEngine.SceneObject('x')) } catch (e) { e.message }",
       "throwgame::InvalidCast: Unable to cast object of type 'SceneObject' to type 'Probe'"},
      {"try { Test.Probe.prototype.Bump.call({}, 1) } catch (e) { e.message.indexOf('throwgame::NullReference') }",
       "0"},
      // constructors bind the new host object; fields and instance methods reach it
      {"var p = new Test.Probe(); p.Bump(2); p.Bump(3); p.count", "5"},
      {"var p = new Test.Probe(); p.count = 9.7; p.count", "9"},
      // an unregistered subclass of a registered class has no members
      {"var c = Test.Probe.Child(); __is_cs_object(c) + ' ' + (c.name === undefined)", "true true"},
      // host arrays come back bound, read through ArrayHelper
      {"var h = Test.Probe.HostInts(); Game.ArrayHelper.GetArrayLength(h) + Game.ArrayHelper.GetArrayValue(h, 2)", "9"},
      {"Test.Probe.GetType().Name", "Probe"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.src), c.expected) << c.src;
}

TEST_F(WrapperTest, RegistrationMapsEveryClassToItsPath) {
  const char* paths[] = {
      "VelmarEngine.VelmarObject",    "VelmarEngine.Type",        "VelmarEngine.Component", "VelmarEngine.Behaviour",
      "VelmarEngine.ScriptBehaviour", "VelmarEngine.SceneObject", "VelmarEngine.Transform", "VelmarEngine.Vector3",
      "VelmarEngine.RectOffset",      "Game.ArrayHelper",         "Game.ElementsMapper",    "Game.Timer",
      "Game.CustomBehaviour",         "Game.DynCaller",           "Game.MemValueRegister",  "Game.UserData",
  };
  for (const char* path : paths) {
    const velmar::Type* t = ZynScriptManager::GetCsType(path);
    ASSERT_NE(t, nullptr) << path;
    ASSERT_NE(ZynScriptManager::GetZynType(*t), nullptr) << path;
    EXPECT_EQ(*ZynScriptManager::GetZynType(*t), path);
    ASSERT_EQ(Native::push_type(ctx(), path), ZYN_OK) << path;
    Native::pop(ctx());
  }
  EXPECT_EQ(Eval("new Game.CustomBehaviour() instanceof VelmarEngine.ScriptBehaviour"), "true");
  EXPECT_EQ(Eval("typeof Game.UserData.get + typeof Game.UserData.GetType"), "functionundefined");
  EXPECT_EQ(Eval("VelmarEngine.LogType.Warning + VelmarEngine.RuntimePlatform.Android"), "13");
  EXPECT_EQ(Eval("VelmarEngine.RuntimePlatform.Desktop === VelmarEngine.Application.platform"), "true");
}

TEST_F(WrapperTest, UnknownBaseStopsRegistration) {
  Native::reg_start(ctx());
  try {
    Native::reg_class_start_t(ctx(), "Orphan", "Nowhere.Base", nullptr, -1);
    ADD_FAILURE() << "expected a host failure";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Error: regist class Orphan failed! Not find base class Nowhere.Base. err:-1");
  }
  Native::reg_end(ctx());
}

TEST_F(WrapperTest, DonotWrapMembersAreRefused) {
  EXPECT_THROW(wrap::ClassDef<Probe>("Test", "Probe").static_method<&Fail>("hidden"), std::logic_error);
  EXPECT_NO_THROW(wrap::ClassDef<Probe>("Test", "Probe").static_method<&Fail>("shown"));
}

}  // namespace
}  // namespace game::test
