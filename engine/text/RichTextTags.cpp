/*
 * Recognises one markup tag at a given position of a decoded text and reports its kind, value and
 * length. ParseRichTextTag finds the closing bracket first, then matches what lies between against
 * the tag names, and passes a colour value to the hex parser and, if that refuses it, to the name
 * table. No state is kept between calls, so matching a closing tag to an open one is left to the
 * caller. The output tag may be partly filled when the result is false, so it means something only
 * after true.
 */
#include "engine/text/RichTextTags.h"

#include <algorithm>

namespace velmar {

namespace {

// Longest tag looked at: "<color=#rrggbbaa>" with quotes fits well within it.
constexpr size_t kMaxTagLength = 32;

// The sizes are compared first, so std::equal cannot run past the end of `ascii`. Case matters.
bool Equals(std::u32string_view s, std::string_view ascii) noexcept {
  return s.size() == ascii.size() && std::equal(s.begin(), s.end(), ascii.begin(),
                                                [](char32_t a, char b) { return a == static_cast<unsigned char>(b); });
}

int HexDigit(char32_t c) noexcept {
  if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
  if (c >= U'a' && c <= U'f') return static_cast<int>(c - U'a') + 10;
  if (c >= U'A' && c <= U'F') return static_cast<int>(c - U'A') + 10;
  return -1;
}

bool ParseHexColor(std::u32string_view v, Color32& out) noexcept {
  if (v.size() != 7 && v.size() != 9) return false;
  if (v[0] != U'#') return false;
  uint8_t bytes[4] = {0, 0, 0, 255};
  // Each step reads one digit pair: "#ff8000" gives 255, 128 and 0 at k = 0, 2 and 4, and alpha
  // keeps its preset 255. Nine code points add k = 6 for alpha. `out` is written only after every
  // digit has passed.
  for (size_t k = 0; k + 1 < v.size(); k += 2) {
    const int hi = HexDigit(v[k + 1]), lo = HexDigit(v[k + 2]);
    if (hi < 0 || lo < 0) return false;
    bytes[k / 2] = static_cast<uint8_t>(hi * 16 + lo);
  }
  out = {bytes[0], bytes[1], bytes[2], bytes[3]};
  return true;
}

bool ParseNamedColor(std::u32string_view v, Color32& out) noexcept {
  struct Named {
    std::string_view name;
    uint32_t rgba;
  };
  static constexpr Named kNames[] = {
      {"aqua", 0x00ffffff},    {"black", 0x000000ff},    {"blue", 0x0000ffff},      {"brown", 0xa52a2aff},
      {"cyan", 0x00ffffff},    {"darkblue", 0x0000a0ff}, {"fuchsia", 0xff00ffff},   {"green", 0x008000ff},
      {"grey", 0x808080ff},    {"gray", 0x808080ff},     {"lightblue", 0xadd8e6ff}, {"lime", 0x00ff00ff},
      {"magenta", 0xff00ffff}, {"maroon", 0x800000ff},   {"navy", 0x000080ff},      {"olive", 0x808000ff},
      {"orange", 0xffa500ff},  {"purple", 0x800080ff},   {"red", 0xff0000ff},       {"silver", 0xc0c0c0ff},
      {"teal", 0x008080ff},    {"white", 0xffffffff},    {"yellow", 0xffff00ff},
  };
  for (const Named& n : kNames) {
    if (Equals(v, n.name)) {
      // The table packs red in the top byte and alpha in the lowest: orange, 0xffa500ff, unpacks
      // to 255, 165, 0, 255.
      out = {static_cast<uint8_t>(n.rgba >> 24), static_cast<uint8_t>(n.rgba >> 16), static_cast<uint8_t>(n.rgba >> 8),
             static_cast<uint8_t>(n.rgba)};
      return true;
    }
  }
  return false;
}

}  // namespace

bool ParseRichTextTag(std::u32string_view text, size_t pos, RichTextTag& tag) noexcept {
  if (pos >= text.size() || text[pos] != U'<') return false;
  // The limit counts the "<" itself, so a stray "<" in a long text costs at most 31 steps. The
  // scan also stops at another "<", which the caller can then try as a tag of its own.
  const size_t limit = std::min(text.size(), pos + kMaxTagLength);
  size_t end = pos + 1;
  while (end < limit && text[end] != U'>' && text[end] != U'<') ++end;
  if (end >= limit || text[end] != U'>') return false;
  std::u32string_view body = text.substr(pos + 1, end - pos - 1);
  tag = RichTextTag{};
  tag.length = end - pos + 1;
  if (!body.empty() && body[0] == U'/') {
    tag.closing = true;
    body.remove_prefix(1);
    if (Equals(body, "b")) return tag.kind = RichTextTag::Kind::Bold, true;
    if (Equals(body, "i")) return tag.kind = RichTextTag::Kind::Italic, true;
    if (Equals(body, "color")) return tag.kind = RichTextTag::Kind::Color, true;
    if (Equals(body, "size")) return tag.kind = RichTextTag::Kind::Size, true;
    return false;
  }
  if (Equals(body, "b")) return tag.kind = RichTextTag::Kind::Bold, true;
  if (Equals(body, "i")) return tag.kind = RichTextTag::Kind::Italic, true;
  const size_t eq = body.find(U'=');
  if (eq == std::u32string_view::npos) return false;
  const std::u32string_view name = body.substr(0, eq);
  std::u32string_view value = body.substr(eq + 1);
  // The size test keeps a lone quote from serving as both ends of a pair.
  if (value.size() >= 2 && (value.front() == U'"' || value.front() == U'\'') && value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  if (Equals(name, "color")) {
    tag.kind = RichTextTag::Kind::Color;
    return ParseHexColor(value, tag.color) || ParseNamedColor(value, tag.color);
  }
  if (Equals(name, "size")) {
    tag.kind = RichTextTag::Kind::Size;
    // Four digits at most keep n within 9999, so the sum cannot overflow before the range check.
    // "0014" reads as 14, while "0" and "1001" are refused.
    if (value.empty() || value.size() > 4) return false;
    int32_t n = 0;
    for (char32_t c : value) {
      if (c < U'0' || c > U'9') return false;
      n = n * 10 + static_cast<int32_t>(c - U'0');
    }
    if (n < 1 || n > kMaxTagSize) return false;
    tag.size = n;
    return true;
  }
  return false;
}

}  // namespace velmar
