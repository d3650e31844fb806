// The UI templates of the demo and the common start-up views: every text draws with the default font at a readable size, and the texts it
// shows (its own, or a typical one set by the host) lay out whole, nothing cut off by its rectangle.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/core/Utf8.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/Text.h"
#include "host/HostTypes.h"
#include "tests/engine/ui/UITestSupport.h"
#include "tests/support/ChildProcess.h"

namespace game {
namespace {

using velmar::Ref;
using velmar::Text;

size_t VisibleCharacters(const std::string& s, bool rich) {
  const std::string plain = rich ? std::regex_replace(s, std::regex("</?(b|i|color(=[^>]*)?|size(=[0-9]+)?)>"), "") : s;
  size_t n = 0;
  for (size_t i = 0; i < plain.size();) {
    const char32_t c = velmar::NextCodePoint(plain, i);
    if (c != U' ' && c != U'\n') ++n;
  }
  return n;
}

class DemoTemplateTexts : public velmar::test::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    RegisterHostTypes();
  }
};

TEST_F(DemoTemplateTexts, DrawWholeWithTheDefaultFont) {
  struct Case {
    const char* file;
    const char* shown;  // put into texts the template leaves empty, as the host does
  };
  const Case cases[] = {
      {"demo/ui/LoadingView.prefab", "正在检查资源更新… 12.5 MB / 40.0 MB（31%）"},
      {"demo/ui/FixedMessageBox.prefab", "网络异常，请检查网络设置后重试。"},
      {"demo/ui/DemoPanel.prefab", nullptr},  // its texts are its own
      {"demo/ui/DemoWidgets.prefab", nullptr},
      {"demo/ui/DebugConsole.prefab", "[log] 场景对象已创建：DemoWorld（3个子对象）"},
      // The start-up views every game gets unless it brings its own.
      {"common/ui/LoadingView.prefab", "正在检查资源更新… 12.5 MB / 40.0 MB（31%）"},
      {"common/ui/FixedMessageBox.prefab", "网络异常，请检查网络设置后重试。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string error;
    const std::string json = testkit::ReadWholeFile(std::string(MORLUNE_CONTENT_DIR "/") + c.file);
    Ref<velmar::Template> t = velmar::Template::Parse(std::string_view(json), &error);
    ASSERT_TRUE(t) << error;
    Ref<velmar::SceneObject> view = velmar::Instantiate(*t, nullptr, false, &error);
    ASSERT_TRUE(view) << error;
    std::vector<velmar::Component*> texts = view->GetComponentsInChildren(Text::StaticType());
    for (velmar::Component* comp : texts) {
      auto* text = static_cast<Text*>(comp);
      SCOPED_TRACE(text->sceneObject()->GetName());
      if (text->text().empty() && c.shown) text->SetText(c.shown);
      EXPECT_GE(text->fontSize(), 16);
      EXPECT_EQ(velmar::Font::GetDefault().Get(), text->activeFont().Get());
    }
    Frames(1);
    for (velmar::Component* comp : texts) {
      auto* text = static_cast<Text*>(comp);
      SCOPED_TRACE(text->sceneObject()->GetName());
      EXPECT_EQ(4 * VisibleCharacters(text->text(), text->supportRichText()), text->mesh().vertices.size());
    }
    velmar::SceneObject::DestroyImmediate(view.Get());
  }
}

}  // namespace
}  // namespace game
