/*
 * Recognises square-bracket tags in UTF-16 text and converts colours and strings between their
 * forms. ParseSymbol tries one tag at the given index and records its effect in the caller's flags
 * and colour stack, so the parsing state lives with the caller between calls. Colour tags go
 * through the hex parsers and are then encoded back as a check. ToUtf16 and ToUtf8 carry text into
 * and out of the UTF-16 units that the tag indexes count.
 */
#include "host/ui/UITextMarkup.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Utf8.h"

namespace game {

namespace {

using velmar::Color;

// Tags are matched against ASCII literals, unit by unit (ordinal, case-sensitive).
bool At(std::u16string_view text, size_t p, std::string_view lit) noexcept {
  // Testing the size against p first keeps the unsigned subtraction from wrapping.
  if (text.size() < p || text.size() - p < lit.size()) return false;
  for (size_t k = 0; k < lit.size(); ++k)
    if (text[p + k] != static_cast<char16_t>(lit[k])) return false;
  return true;
}

// Compares without bounds checks: the caller must know that encoded.size() units exist from p on.
// Only the text is folded to upper case, because Hex already writes capitals.
bool SameUpper(std::u16string_view text, size_t p, const std::string& encoded) noexcept {
  for (size_t k = 0; k < encoded.size(); ++k) {
    char16_t c = text[p + k];
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    if (c != static_cast<char16_t>(encoded[k])) return false;
  }
  return true;
}

// Pads with zeros to the given width, so 0xFF in six digits becomes "0000FF". The buffer holds the
// eight digits of a full 32-bit value and the terminator.
std::string Hex(uint32_t v, int digits) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*X", digits, v);
  return buf;
}

// A channel of 0.5 gives 127.5, which rounds to the even 128.
int32_t Channel(float v) noexcept {
  // Nearest, ties to even (the default rounding mode); clamped first so that no colour makes the
  // conversion undefined. The channel is then cut to its 8 bits as the packing does.
  // The product is taken in float, as the colour's own conversions do.
  double r = std::nearbyint(static_cast<double>(v * 255.0f));
  // The negated comparison is what catches NaN, since every ordered comparison with NaN is false.
  if (!(r > -2147483648.0)) r = -2147483648.0;  // also NaN
  if (r > 2147483647.0) r = 2147483647.0;
  return static_cast<int32_t>(r);
}

}  // namespace

// On true, index has moved past the tag; on false, neither index nor any of the state has changed,
// so the caller can draw the bracket as ordinary text. Candidates are tried by length, from three
// units up, by looking for the closing bracket at a fixed distance. Each length check must come
// before the reads that depend on it. Styles are plain flags, not counters: one "[/b]" ends bold
// however many "[b]" came before.
bool UITextMarkup::ParseSymbol(std::u16string_view text, int32_t& index, Color nomalColor,
                               std::vector<Color>& nextColor, bool& endParse, int32_t& sub, bool& bold,
                               bool& italic, bool& underline, bool& strike, bool& ignoreColor) {
  if (index < 0) return false;
  const size_t p = static_cast<size_t>(index);
  const size_t n = text.size();
  if (p >= n || n - p < 3 || text[p] != u'[') return false;
  const size_t left = n - p;
  if (text[p + 2] == u']') {
    switch (text[p + 1]) {
      case u'-':
        // A surplus "[-]" is still consumed as a tag but leaves the empty stack alone.
        if (!nextColor.empty()) nextColor.pop_back();
        break;
      case u'b': bold = true; break;
      case u'i': italic = true; break;
      case u'u': underline = true; break;
      case u's': strike = true; break;
      case u'c': ignoreColor = true; break;
      default: goto four;
    }
    index += 3;
    return true;
  }
four:
  if (left < 4) return false;
  if (text[p + 3] == u']') {
    if (text[p + 1] == u'/') {
      bool hit = true;
      switch (text[p + 2]) {
        case u'b': bold = false; break;
        case u'i': italic = false; break;
        case u'u': underline = false; break;
        case u's': strike = false; break;
        case u'c': ignoreColor = false; break;
        default: hit = false;
      }
      if (hit) {
        index += 4;
        return true;
      }
    }
    // Two hex digits in brackets, such as "[7F]", are swallowed without changing any state.
    if (IsHex(text[p + 1]) && IsHex(text[p + 2])) {
      index += 4;
      return true;
    }
  }
  if (left < 5) return false;
  if (text[p + 4] == u']') {
    if (At(text, p, "[sub]")) sub = 1;
    else if (At(text, p, "[sup]")) sub = 2;
    else if (At(text, p, "[end]")) endParse = true;
    else goto six;
    index += 5;
    return true;
  }
six:
  if (left < 6) return false;
  if (text[p + 5] == u']') {
    // Either closing tag resets sub, whichever of the two modes was on.
    if (At(text, p, "[/sub]") || At(text, p, "[/sup]")) {
      sub = 0;
      index += 6;
      return true;
    }
    if (At(text, p, "[/url]")) {
      index += 6;
      return true;
    }
  }
  // Comes before the colour tests so that a short link is not judged by their fixed lengths. At
  // least six units must remain to get here, so a bare "[url=" at the very end of the text is not
  // a tag.
  if (At(text, p, "[url=")) {
    // Past the first "]" from the "=" on; without one the tag runs to the end of the text.
    const size_t close = text.find(u']', p + 4);
    index = close == std::u16string_view::npos ? static_cast<int32_t>(n) : static_cast<int32_t>(close + 1);
    return true;
  }
  if (left < 8) return false;
  if (text[p + 7] == u']') {
    for (size_t k = 1; k <= 6; ++k)
      if (!IsHex(text[p + k])) return false;
    Color c = ParseColor24(text, static_cast<int32_t>(p + 1));
    // The parsed colour must encode back to the same digits: "ff8000" parses to channels 255, 128
    // and 0 and returns as "FF8000", which matches once the text is upper-cased.
    if (!SameUpper(text, p + 1, EncodeColor24(c))) return false;
    // Six digits carry no alpha, so it comes from the caller's base colour; the eight-digit form
    // below brings its own.
    c.a = nomalColor.a;
    nextColor.push_back(c);
    index += 8;
    return true;
  }
  if (left < 10) return false;
  if (text[p + 9] == u']') {
    for (size_t k = 1; k <= 8; ++k)
      if (!IsHex(text[p + k])) return false;
    const Color c = ParseColor32(text, static_cast<int32_t>(p + 1));
    if (!SameUpper(text, p + 1, EncodeColor32(c))) return false;
    nextColor.push_back(c);
    index += 10;
    return true;
  }
  return false;
}

bool UITextMarkup::IsHex(char16_t ch) noexcept {
  return (ch >= u'0' && ch <= u'9') || (ch >= u'A' && ch <= u'F') || (ch >= u'a' && ch <= u'f');
}

int32_t UITextMarkup::HexToDecimal(char16_t ch) noexcept {
  if (ch >= u'0' && ch <= u'9') return ch - u'0';
  if (ch >= u'A' && ch <= u'F') return ch - u'A' + 10;
  if (ch >= u'a' && ch <= u'f') return ch - u'a' + 10;
  // Any other character counts as 15, so callers that must reject bad digits check IsHex first, as
  // ParseSymbol does.
  return 15;
}

namespace {
// Maps two digits to about 0 to 1: "80" is 8 * 16 + 0 = 128, or roughly 0.502. Both positions must
// lie inside the text.
float Pair(std::u16string_view t, size_t o) noexcept {
  const int32_t v = UITextMarkup::HexToDecimal(t[o]) * 16 + UITextMarkup::HexToDecimal(t[o + 1]);
  return static_cast<float>(v) * 0.003921569f;
}
}  // namespace

Color UITextMarkup::ParseColor24(std::u16string_view text, int32_t offset) noexcept {
  const auto o = static_cast<size_t>(offset);
  // The sign test has to come first: an offset of -1 becomes the largest size_t, and adding 6
  // wraps it to 5. Too short a text gives opaque black here, but transparent black in
  // ParseColor32.
  if (offset < 0 || text.size() < o + 6) return {0, 0, 0, 1};
  return {Pair(text, o), Pair(text, o + 2), Pair(text, o + 4), 1.0f};
}

Color UITextMarkup::ParseColor32(std::u16string_view text, int32_t offset) noexcept {
  const auto o = static_cast<size_t>(offset);
  if (offset < 0 || text.size() < o + 8) return {0, 0, 0, 0};
  return {Pair(text, o), Pair(text, o + 2), Pair(text, o + 4), Pair(text, o + 6)};
}

// Packs red in the top byte and alpha in the lowest, so opaque red is 0xFF0000FF, which is
// negative as int32_t.
int32_t UITextMarkup::ColorToInt(Color c) noexcept {
  const auto u = [](float v) { return static_cast<uint32_t>(Channel(v)); };
  // Packed as unsigned: a channel above 127 in red must not overflow a signed shift.
  const uint32_t packed = (u(c.r) << 24) | ((u(c.g) & 0xFFu) << 16) | ((u(c.b) & 0xFFu) << 8) | (u(c.a) & 0xFFu);
  return static_cast<int32_t>(packed);
}

std::string UITextMarkup::EncodeColor24(Color c) {
  // Shifting as unsigned drops alpha and brings in zeros from the left: 0xFF0000FF becomes
  // 0x00FF0000, printed as "FF0000".
  return DecimalToHex24(static_cast<int32_t>(static_cast<uint32_t>(ColorToInt(c)) >> 8));
}
std::string UITextMarkup::EncodeColor32(Color c) { return DecimalToHex32(ColorToInt(c)); }
std::string UITextMarkup::DecimalToHex8(int32_t n) { return Hex(static_cast<uint32_t>(n) & 0xFFu, 2); }
std::string UITextMarkup::DecimalToHex24(int32_t n) { return Hex(static_cast<uint32_t>(n) & 0xFFFFFFu, 6); }
std::string UITextMarkup::DecimalToHex32(int32_t n) { return Hex(static_cast<uint32_t>(n), 8); }

std::u16string UITextMarkup::ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    // NextCodePoint advances i, which is why the loop header has no increment.
    const char32_t cp = velmar::NextCodePoint(utf8, i);
    if (cp >= 0x10000) {
      // Splits the code point into a surrogate pair: U+1F600 leaves 0xF600, whose upper bits give
      // 0xD83D and lower ten bits 0xDE00.
      out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string UITextMarkup::ToUtf8(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t cp = s[i];
    // A valid pair is joined into one code point and uses up the extra unit; a surrogate without
    // its partner becomes the replacement character, so no surrogate is ever encoded by itself.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = velmar::kReplacementCharacter;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      // Three bytes carry 4, 6 and 6 bits: U+20AC becomes E2 82 AC.
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

}  // namespace game
