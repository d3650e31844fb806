#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "host/wrap/WrapCore.h"

namespace game {
namespace {

using velmar::MakeRef;
using velmar::Ref;
using velmar::Vector2;
using velmar::Vector3;

template <typename P>
bool Fits(const VarValue& v) {
  return wrap::Arg<P>::Matches(v);
}

VarValue Object(velmar::VelmarObject* o) { return VarValue(Ref<velmar::VelmarObject>(o)); }

TEST(Compare, OverloadTestTable) {
  Ref<velmar::SceneObject> go = MakeRef<velmar::SceneObject>();
  const VarValue null;
  const VarValue number(1.0), boolean(true), text("s");
  const VarValue empty{VarArray{}}, numbers{VarArray{VarValue(1.0)}}, texts{VarArray{VarValue("a")}};
  const VarValue sceneObject = Object(go.Get());
  const VarValue box3 = Object(MakeRef<Agent<Vector3>>().Get()), box2 = Object(MakeRef<Agent<Vector2>>().Get());
  struct Case {
    const char* what;
    bool actual, expected;
  } cases[] = {
      // null fits exactly the reference types
      {"null/string", Fits<std::string>(null), true},
      {"null/class", Fits<Ref<velmar::SceneObject>>(null), true},
      {"null/array", Fits<std::vector<int32_t>>(null), true},
      {"null/object", Fits<VarValue>(null), true},
      {"null/callback", Fits<std::function<void()>>(null), true},
      {"null/int", Fits<int32_t>(null), false},
      {"null/bool", Fits<bool>(null), false},
      {"null/value type", Fits<Vector3>(null), false},
      // arrays: empty fits any array parameter; otherwise element 0 decides
      {"[]/int[]", Fits<std::vector<int32_t>>(empty), true},
      {"[]/string", Fits<std::string>(empty), false},
      {"[]/object", Fits<VarValue>(empty), false},
      {"[1]/int[]", Fits<std::vector<int32_t>>(numbers), true},
      {"[1]/string[]", Fits<std::vector<std::string>>(numbers), false},
      {"['a']/string[]", Fits<std::vector<std::string>>(texts), true},
      // a script number fits every primitive and enum parameter, booleans and characters included
      {"1/int", Fits<int32_t>(number), true},
      {"1/double", Fits<double>(number), true},
      {"1/bool", Fits<bool>(number), true},
      {"1/char", Fits<char16_t>(number), true},
      {"1/enum", Fits<velmar::LogType>(number), true},
      {"1/string", Fits<std::string>(number), false},
      {"1/class", Fits<Ref<velmar::SceneObject>>(number), false},
      {"1/object", Fits<VarValue>(number), false},
      {"1/int[]", Fits<std::vector<int32_t>>(number), false},
      // everything else by class, bases included; value types by their box class
      {"true/bool", Fits<bool>(boolean), true},
      {"true/int", Fits<int32_t>(boolean), false},
      {"true/object", Fits<VarValue>(boolean), true},
      {"true/string", Fits<std::string>(boolean), false},
      {"'s'/string", Fits<std::string>(text), true},
      {"'s'/object", Fits<VarValue>(text), true},
      {"'s'/int", Fits<int32_t>(text), false},
      {"scene object/its class", Fits<Ref<velmar::SceneObject>>(sceneObject), true},
      {"scene object/a base", Fits<velmar::VelmarObject*>(sceneObject), true},
      {"scene object/another class", Fits<velmar::Component*>(sceneObject), false},
      {"scene object/string", Fits<std::string>(sceneObject), false},
      {"Vector3 box/Vector3", Fits<Vector3>(box3), true},
      {"Vector3 box/Vector3&", Fits<Vector3&>(box3), true},
      {"Vector2 box/Vector3", Fits<Vector3>(box2), false},
      {"Vector3 box/object", Fits<VarValue>(box3), true},
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.what;
}

TEST(Compare, NullFirstElementFailsTheCall) {
  const VarValue arr{VarArray{VarValue(), VarValue(1.0)}};
  EXPECT_THROW((void)Fits<std::vector<int32_t>>(arr), NullReference);
}

}  // namespace
}  // namespace game
