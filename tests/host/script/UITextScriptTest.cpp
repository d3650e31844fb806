// What scripts see of the rich text: exactly the members they use, a measuring layout, no link off the text.
#include <gtest/gtest.h>

#include "tests/host/script/ScriptFixture.h"

namespace game::test {
namespace {

class UITextScript : public ScriptTest {};

TEST_F(UITextScript, MembersAndMeasuring) {
  struct Case {
    const char* src;
    const char* expected;
  } cases[] = {
      {"Object.getOwnPropertyNames(VelmarEngine.UI.UIText.prototype).sort().join()",
       "GetUrlAtPosition,ProcessText,altas,constructor,preferredHeight,preferredWidth,renderHeight,renderWidth"},
      {"Object.getOwnPropertyNames(VelmarEngine.UI.UITextUrl.prototype).sort().join()", "constructor,onUrlClick"},
      {"var go = new VelmarEngine.SceneObject('t');"
       "var t = go.AddComponent(VelmarEngine.Type.GetType('VelmarEngine.UI.UIText'));"
       "t.text = 'ab\\ncd'; t.fontSize = 20; t.ProcessText(); t.preferredHeight + ',' + t.renderHeight",
       "40,40"},
      {"t.altas", "null"},
      {"t.GetUrlAtPosition(new VelmarEngine.Vector2(0, 0))", "null"},
      {"var u = go.AddComponent(VelmarEngine.Type.GetType('VelmarEngine.UI.UITextUrl'));"
       "var before = u.onUrlClick; u.onUrlClick = function (s) {}; before + ',' + (u.onUrlClick !== null)",
       "null,true"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.src), c.expected) << c.src;
}

}  // namespace
}  // namespace game::test
