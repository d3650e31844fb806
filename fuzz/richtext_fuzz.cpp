// Rich-text markup and layout of any bytes, as a chat line from another player would bring them: the first four
// choose the settings (wrap, truncate, rich text, style, anchor, size, rectangle), the rest is the UTF-8 text.
// ParseSymbol must recognise tags only inside the text and move forward; the layout must end, keep every
// item's index inside the text and every emoticon a template of the atlas.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectFrame.h"
#include "host/HostTypes.h"
#include "host/ui/UIText.h"
#include "host/ui/UITextAltas.h"

namespace {

struct World {
  std::vector<velmar::Ref<velmar::SceneObject>> objects;  // destroyed at exit, before the UI registries
  game::UIText* text = nullptr;
  game::UITextAltas* atlas = nullptr;
};

World& GetWorld() {
  // Never destroyed: the exit handler below still reads it.
  static World& w = *new World([] {
    velmar::Log::SetEchoToStderr(false);
    game::RegisterHostTypes();
    World out;
    auto canvas = velmar::SceneObject::Create("canvas");
    canvas->AddComponent<velmar::Canvas>();
    auto go = velmar::SceneObject::Create("text");
    go->transform()->SetParent(canvas->transform(), false);
    out.text = go->AddComponent<game::UIText>();
    out.atlas = velmar::SceneObject::Create("atlas")->AddComponent<game::UITextAltas>();
    // Names that overlap and one of several units, as atlases have.
    for (const char* name : {"#1", "#10", ":)", "\xE4\xB8\xAD", "[b]"}) {
      auto e = velmar::SceneObject::Create(name);
      auto* img = e->AddComponent<velmar::Image>();
      velmar::RectFrame::Of(img->transform())->SetSizeDelta({30, 40});
      e->SetActive(false);
      out.atlas->_altas.emplace_back(velmar::RectFrame::Of(img->transform()));
      out.objects.push_back(e);
    }
    out.text->SetAltas(out.atlas);
    out.objects.insert(out.objects.end(), {canvas, go, velmar::Ref<velmar::SceneObject>(out.atlas->sceneObject())});
    // Registered after the engine's UI registries came to life, so it runs before they are destroyed.
    std::atexit([] {
      for (auto& o : GetWorld().objects) velmar::SceneObject::DestroyImmediate(o.Get());
    });
    return out;
  }());
  return w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  World& w = GetWorld();
  const std::string utf8(reinterpret_cast<const char*>(data + 4), size - 4);
  const std::u16string text = game::UITextMarkup::ToUtf16(utf8);

  // Tag by tag over every position: the index only moves forward and stays at most at the end.
  std::vector<velmar::Color> stack;
  bool endParse = false, b = false, it = false, u = false, s = false, ic = false;
  int32_t sub = 0;
  for (int32_t p = 0; p < static_cast<int32_t>(text.size()); ++p) {
    int32_t i = p;
    if (game::UITextMarkup::ParseSymbol(text, i, {1, 1, 1, 1}, stack, endParse, sub, b, it, u, s, ic)) {
      if (i <= p || i > static_cast<int32_t>(text.size())) std::abort();
    } else if (i != p) {
      std::abort();
    }
  }

  game::UIText& t = *w.text;
  const uint8_t f = data[0];
  t.SetHorizontalOverflow(f & 1 ? velmar::HorizontalWrapMode::Overflow : velmar::HorizontalWrapMode::Wrap);
  t.SetVerticalOverflow(f & 2 ? velmar::VerticalWrapMode::Overflow : velmar::VerticalWrapMode::Truncate);
  t.SetSupportRichText((f & 4) == 0);
  t.SetFontStyle(static_cast<velmar::FontStyle>((f >> 3) & 3));
  t.SetAlignment(static_cast<velmar::TextAnchor>(data[1] % 9));
  t.SetFontSize(data[2] % 60);
  t.SetLineSpacing(static_cast<float>(static_cast<int8_t>(data[1])) / 32.0f);
  velmar::RectFrame::Of(t.transform())->SetSizeDelta({static_cast<float>(data[3]) * 2, static_cast<float>(data[3] ^ f)});
  t.SetText(utf8);
  t.ProcessText();
  size_t items = 0;
  for (const auto& line : t.lineList()) {
    for (const auto& o : line) {
      if (o.index < 0 || static_cast<size_t>(o.index) >= text.size()) std::abort();
      if (!o.font && !o.sceneObject.IsAlive()) std::abort();
      ++items;
    }
  }
  if (items > text.size()) std::abort();  // at most one item per unit
  return 0;
}
