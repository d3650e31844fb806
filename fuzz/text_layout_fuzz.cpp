// Text layout of any bytes: the first six choose the settings (wrap, truncate, rich text, best fit, anchor,
// size, rectangle, line spacing), the rest is the text. Every quad must come from a character of the text and
// lie at a finite place; the layout must end.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/assets/Font.h"
#include "engine/core/Log.h"
#include "engine/text/TextLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static velmar::Ref<velmar::Font> font = [] {
    velmar::Log::SetEchoToStderr(false);
    return velmar::Font::GetDefault();
  }();
  if (!font || size < 6) return 0;
  static velmar::TextLayout layout;
  velmar::TextSettings s;
  s.font = font.Get();
  const uint8_t flags = data[0];
  s.wrap = flags & 1;
  s.truncate = flags & 2;
  s.richText = flags & 4;
  s.bestFit = flags & 8;
  s.alignByGeometry = flags & 16;
  s.fontStyle = static_cast<velmar::FontStyle>((flags >> 5) & 3);
  s.alignX = static_cast<float>(data[1] % 3) * 0.5f;
  s.alignY = static_cast<float>(data[1] / 3 % 3) * 0.5f;
  s.fontSize = data[2] % 80;
  s.minSize = data[2] % 20;
  s.maxSize = data[3] % 90;
  s.rect = {-50, -20, static_cast<float>(data[4]) * 2, static_cast<float>(data[5])};
  s.lineSpacing = static_cast<float>(static_cast<int8_t>(data[3])) / 32.0f;
  const std::string_view text(reinterpret_cast<const char*>(data + 6), size - 6);
  layout.Generate(s, text);
  for (const velmar::GlyphQuad& q : layout.quads()) {
    if (q.character < 0 || static_cast<size_t>(q.character) >= layout.characterCount()) std::abort();
    if (!std::isfinite(q.min.x) || !std::isfinite(q.min.y) || !std::isfinite(q.max.x) || !std::isfinite(q.max.y))
      std::abort();
  }
  (void)layout.PreferredWidth(s, text);
  (void)layout.PreferredHeight(s, text);
  return 0;
}
