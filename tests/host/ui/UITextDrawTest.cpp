// UIText on the screen: markup colours reach the pixels, and a link's hit boxes sit on its drawn glyphs.
#include <gtest/gtest.h>

#include "engine/core/Utf8.h"
#include "host/ui/UIText.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace velmar::test {
namespace {

// U+2588 FULL BLOCK fills its whole cell: where it is drawn every pixel is the text's colour.
constexpr const char* kBlock = "\xE2\x96\x88";

class UITextDraw : public RenderTest {};

TEST_F(UITextDraw, MarkupColoursAndLinkBoxesMatchTheGlyphs) {
  Screen::SetResolution(160, 64, false);
  MakeCamera("cam", Color::black());
  Canvas* canvas = MakeCanvas();
  auto* t = MakeElement<game::UIText>(canvas->transform(), "label", {0, 0}, {150, 50});
  t->SetFontSize(32);
  t->SetColor(kWhite.ToColor());
  t->SetAlignment(TextAnchor::MiddleCenter);
  t->SetText(std::string("[ff0000]") + kBlock + "[-][url=item:5][00ff00]" + kBlock + "[-][/url]" + kBlock);
  Picture p = Draw();
  ASSERT_EQ(t->lineList().size(), 1u);
  const auto& line = t->lineList()[0];
  ASSERT_EQ(line.size(), 3u);
  const Color32 expected[] = {kRed, kGreen, kWhite};
  const char* links[] = {nullptr, "item:5", nullptr};
  for (size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const auto& o = line[k];
    // The hit box's centre, in screen pixels (the canvas covers the screen, one unit a pixel).
    const Vector3 w = t->transform()->TransformPoint({o.x + o.width / 2, o.y + o.height / 2, 0});
    EXPECT_PIXEL(p, static_cast<int>(w.x), static_cast<int>(w.y), expected[k]);
    const auto url = t->GetUrlAtPosition({w.x, w.y});
    if (links[k]) {
      EXPECT_EQ(url, std::optional<std::string>(links[k]));
    } else {
      EXPECT_EQ(url, std::nullopt);
    }
  }
  EXPECT_PIXEL(p, 2, 2, kBlack);
}

}  // namespace
}  // namespace velmar::test
