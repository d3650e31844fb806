// Asset classes of module VelmarEngine that scripts hold: Font.
#include "engine/assets/Font.h"
#include "engine/core/Utf8.h"
#include "host/wrap/WrapCore.h"
#include "host/wrap/Wraps.h"

namespace game::wrap {

using velmar::Font;
using velmar::FontStyle;

namespace {

// Scripts hold characters as one-character strings; the first code point is asked about.
bool HasCharacter(Font& f, std::string c) {
  if (c.empty()) return false;
  size_t i = 0;
  return f.HasCharacter(velmar::NextCodePoint(c, i));
}
bool Request2(Font& f, std::string characters, int32_t size) { return f.RequestCharactersInTexture(characters, size); }
bool Request3(Font& f, std::string characters, int32_t size, FontStyle style) {
  return f.RequestCharactersInTexture(characters, size, style);
}

}  // namespace

void FontWrap::Register(zyn_context* ctx) {
  ClassDef<Font>("VelmarEngine", "Font", "VelmarEngine.VelmarObject")
      .constructor<&New<Font>>()
      .readonly<&Font::dynamic>("dynamic")
      .readonly<&Font::fontSize>("fontSize")
      .method<&HasCharacter>("HasCharacter")
      .method<&Request2, &Request3>("RequestCharactersInTexture")
      .Register(ctx);
}

}  // namespace game::wrap
