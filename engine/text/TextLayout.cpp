/*
 * Turns a string into positioned glyph quads in stages that hand data on through member vectors.
 * Parse fills items_, Measure gives each item its advance and box at one font size, Break cuts the
 * items into breaks_, and Emit places the visible lines and fetches their texture coordinates. The
 * order matters: Break and Emit read what Measure stored, so a new size needs a new Measure and
 * Break. Best fit repeats those two over a single Parse, and the preferred-size queries stop
 * before Emit.
 */
#include "engine/text/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/assets/Font.h"
#include "engine/core/Utf8.h"
#include "engine/text/LineBreaking.h"
#include "engine/text/RichTextTags.h"

namespace velmar {

namespace {

// Slack for comparing sums of float advances with a rectangle's size.
constexpr float kEpsilon = 0.01f;
// Tab stops every this many space advances.
constexpr float kTabSpaces = 4.0f;

// Rounds a length in units to whole screen pixels: at 2 pixels per unit, 3.3 becomes round(6.6) /
// 2 = 3.5. Generate has already ruled out a ppu of zero or less.
float Snap(float v, float ppu) { return std::round(v * ppu) / ppu; }

bool DrawsNothing(char32_t c) { return c < 0x20 || c == 0x7F || IsBreakingSpace(c); }

}  // namespace

// Bold and italic are counters and colours and sizes are stacks, so closing an inner tag restores
// what the enclosing one set. The four are independent: tags of different kinds may overlap
// without nesting properly.
void TextLayout::Parse(const TextSettings& s, std::string_view text) {
  codePoints_.clear();
  for (size_t i = 0; i < text.size();) codePoints_.push_back(NextCodePoint(text, i));
  items_.clear();
  colorStack_.clear();
  sizeStack_.clear();
  int32_t bold = 0, italic = 0;
  const bool baseBold = IsBold(s.fontStyle), baseItalic = IsItalic(s.fontStyle);
  const std::u32string_view cps = codePoints_;
  for (size_t i = 0; i < cps.size();) {
    const char32_t c = cps[i];
    RichTextTag tag;
    if (s.richText && c == U'<' && ParseRichTextTag(cps, i, tag)) {
      bool consumed = true;
      switch (tag.kind) {
        case RichTextTag::Kind::Bold:
          consumed = !tag.closing || bold > 0;
          bold += consumed ? (tag.closing ? -1 : 1) : 0;
          break;
        case RichTextTag::Kind::Italic:
          consumed = !tag.closing || italic > 0;
          italic += consumed ? (tag.closing ? -1 : 1) : 0;
          break;
        case RichTextTag::Kind::Color:
          if (!tag.closing) {
            colorStack_.push_back(tag.color);
          } else if (!colorStack_.empty()) {
            colorStack_.pop_back();
          } else {
            consumed = false;
          }
          break;
        case RichTextTag::Kind::Size:
          if (!tag.closing) {
            sizeStack_.push_back(tag.size);
          } else if (!sizeStack_.empty()) {
            sizeStack_.pop_back();
          } else {
            consumed = false;
          }
          break;
      }
      // A closing tag with nothing open is shown as written, so that the mistake is visible.
      if (consumed) {
        i += tag.length;
        continue;
      }
    }
    ++i;
    if (c == U'\r') continue;  // "\r\n" is one break; a lone "\r" is nothing
    Color32 color = s.color;
    if (!colorStack_.empty()) {
      color = colorStack_.back();
      // Multiplies the two alphas with rounding: an opaque tag colour in a text of alpha 100 gives
      // 100, and 128 with 128 gives 64.
      color.a = static_cast<uint8_t>((color.a * s.color.a + 127) / 255);  // fading the text fades tagged runs
    }
    // i has already moved on, hence i - 1. The index counts tags too: in "a<b>c" the c has
    // character 4 although it is the second item. Size 0 is resolved later, which lets best fit
    // resize untagged text without parsing again.
    items_.push_back(Item{c, static_cast<int32_t>(i - 1), sizeStack_.empty() ? 0 : sizeStack_.back(),
                          MakeStyle(baseBold || bold > 0, baseItalic || italic > 0), color, 0, 0, 0, 0, 0});
  }
}

// A size set by a tag wins over `size`, so best fit leaves tagged runs at their own size. The
// result is at least one pixel.
int32_t TextLayout::PixelSizeOf(const TextSettings& s, const Item& it, int32_t size) const noexcept {
  const int32_t units = it.size > 0 ? it.size : size;
  return std::max(1, static_cast<int32_t>(std::lround(static_cast<float>(units) * s.pixelsPerUnit)));
}

// The cache holds one font's metrics and survives from text to text until another font comes in.
// Values are in pixels; FinishLine converts them to units.
LineMetrics TextLayout::Metrics(Font& font, int32_t pixelSize) {
  if (metricsFont_ != &font) {
    metricsCache_.clear();
    metricsFont_ = &font;
  }
  for (const auto& [px, m] : metricsCache_) {
    if (px == pixelSize) return m;
  }
  const LineMetrics m = font.GetLineMetrics(pixelSize);
  metricsCache_.emplace_back(pixelSize, m);
  return m;
}

void TextLayout::Measure(const TextSettings& s, int32_t size) {
  const float ppu = s.pixelsPerUnit;
  for (Item& it : items_) {
    // Items are measured again for each size tried, so old values must go: the early exits below
    // rely on these zeros to give an item no room and no quad.
    it.advance = it.minX = it.minY = it.width = it.height = 0;
    if (it.c < 0x20 && it.c != U'\t') continue;  // line feeds and control characters take no room
    CharacterInfo info;
    const char32_t c = it.c == U'\t' ? U' ' : it.c;  // a tab's advance is made of spaces (AdvanceAt)
    if (!s.font->GetGlyphMetrics(c, PixelSizeOf(s, it, size), it.style, info)) continue;
    it.advance = static_cast<float>(info.advance) / ppu;
    // White space keeps its advance but no box, which is how Emit knows to draw nothing for it.
    if (DrawsNothing(it.c)) continue;
    it.minX = static_cast<float>(info.minX) / ppu;
    it.minY = static_cast<float>(info.minY) / ppu;
    it.width = static_cast<float>(info.glyphWidth) / ppu;
    it.height = static_cast<float>(info.glyphHeight) / ppu;
  }
}

// A tab reaches to the next stop, so its width depends on `pen`, which must be measured from the
// start of the line. With a space of 5 the stops are 20 apart: from 12 it advances 8, from 20 a
// full 20. The epsilon makes a pen at 19.9999 count as already on the stop.
float TextLayout::AdvanceAt(const Item& it, float pen) const noexcept {
  if (it.c != U'\t') return it.advance;
  const float stop = it.advance * kTabSpaces;
  if (stop <= 0) return 0;
  return (std::floor(pen / stop + kEpsilon) + 1) * stop - pen;
}

void TextLayout::FinishLine(const TextSettings& s, int32_t size, size_t begin, size_t end) {
  Line line{begin, end, 0, 0, 0, 0};
  float pen = 0;
  bool any = false;
  for (size_t k = begin; k < end; ++k) {
    const Item& it = items_[k];
    pen += AdvanceAt(it, pen);
    if (!IsBreakingSpace(it.c)) line.width = pen;  // trailing spaces hang outside the line
    if (it.c == U'\n') continue;
    // Spaces count towards the line's height even where they are left out of its width.
    const LineMetrics m = Metrics(*s.font, PixelSizeOf(s, it, size));
    line.ascent = std::max(line.ascent, static_cast<float>(m.ascent));
    line.descent = std::max(line.descent, static_cast<float>(m.descent));
    line.lineHeight = std::max(line.lineHeight, static_cast<float>(m.lineHeight));
    any = true;
  }
  if (!any) {  // an empty line is as tall as the text's own size
    // Size 0 makes PixelSizeOf fall back to `size`, so an open size tag has no effect on an empty
    // line.
    const Item probe{U' ', 0, 0, FontStyle::Normal, {}, 0, 0, 0, 0, 0};
    const LineMetrics m = Metrics(*s.font, PixelSizeOf(s, probe, size));
    line.ascent = static_cast<float>(m.ascent), line.descent = static_cast<float>(m.descent);
    line.lineHeight = static_cast<float>(m.lineHeight);
  }
  line.ascent /= s.pixelsPerUnit, line.descent /= s.pixelsPerUnit, line.lineHeight /= s.pixelsPerUnit;
  breaks_.push_back(line);
}

// Fills lines greedily. lastBreak is the index of the latest item that could start a new line, or
// kNone. An infinite limit leaves only the hard breaks.
void TextLayout::Break(const TextSettings& s, int32_t size, float limit) {
  breaks_.clear();
  constexpr size_t kNone = std::numeric_limits<size_t>::max();
  size_t lineStart = 0, lastBreak = kNone;
  float pen = 0;
  const size_t n = items_.size();
  for (size_t i = 0; i < n; ++i) {
    const Item& it = items_[i];
    if (it.c == U'\n') {
      FinishLine(s, size, lineStart, i);
      lineStart = i + 1, lastBreak = kNone, pen = 0;
      continue;
    }
    // Recorded before the overflow test, so that the current item can itself begin the next line.
    if (i > lineStart && CanBreakBetween(items_[i - 1].c, it.c)) lastBreak = i;
    // A glyph that would pass the right edge moves, with the rest of its word, to a new line; a word longer
    // than a line is cut where it overflows. At least one glyph stays on every line.
    while (s.wrap && !IsBreakingSpace(it.c) && i > lineStart && pen + AdvanceAt(it, pen) > limit + kEpsilon) {
      // With advances of 10 and a limit of 50, "ab cdefg" overflows at e: the cut falls at c, and
      // c and d are carried over. A cut always lies beyond lineStart, so the loop ends.
      const size_t cut = lastBreak != kNone && lastBreak > lineStart ? lastBreak : i;
      FinishLine(s, size, lineStart, cut);
      lineStart = cut, lastBreak = kNone, pen = 0;
      // The carried items are summed afresh, since a tab among them now has a different width.
      for (size_t k = cut; k < i; ++k) pen += AdvanceAt(items_[k], pen);
    }
    pen += AdvanceAt(it, pen);
  }
  // Runs even with no items left, so an empty text has one line and a text ending in a line feed
  // has an empty last one.
  FinishLine(s, size, lineStart, n);
}

// Each step down uses the lower line's height. Three lines with ascent 10, descent 3, line height
// 15 and spacing 1 give 10 + 30 + 3 = 43.
float TextLayout::TotalHeight(const TextSettings& s, size_t lineCount) const {
  if (lineCount == 0) return 0;
  float baseline = breaks_[0].ascent;
  for (size_t k = 1; k < lineCount; ++k) baseline += s.lineSpacing * breaks_[k].lineHeight;
  return baseline + breaks_[lineCount - 1].descent;
}

bool TextLayout::Fits(const TextSettings& s, int32_t size) {
  Measure(s, size);
  Break(s, size, s.wrap ? s.rect.width : std::numeric_limits<float>::infinity());
  if (TotalHeight(s, breaks_.size()) > s.rect.height + kEpsilon) return false;
  // Break has already used the width as its limit, so only the height decides here.
  if (s.wrap) return true;
  return std::all_of(breaks_.begin(), breaks_.end(), [&](const Line& l) { return l.width <= s.rect.width + kEpsilon; });
}

void TextLayout::Emit(const TextSettings& s, int32_t size) {
  const float ppu = s.pixelsPerUnit;
  size_t visible = breaks_.size();
  if (s.truncate) {
    // Only whole lines: a line whose bottom would pass the rectangle's is left out, and every one after it.
    float baseline = 0;
    for (size_t k = 0; k < breaks_.size(); ++k) {
      baseline += k == 0 ? breaks_[0].ascent : s.lineSpacing * breaks_[k].lineHeight;
      if (baseline + breaks_[k].descent > s.rect.height + kEpsilon) {
        // This can be the first line, in which case nothing is drawn and the block height is 0.
        visible = k;
        break;
      }
    }
  }
  blockHeight_ = TotalHeight(s, visible);
  // y grows upwards, so the top is taken down from yMax by a share of the free height: a block of
  // 40 in a height of 100 with alignY 0.5 starts 30 below it.
  const float top = Snap(s.rect.yMax() - (s.rect.height - blockHeight_) * (1.0f - s.alignY), ppu);
  float baseline = 0;
  for (size_t k = 0; k < visible; ++k) {
    const Line& line = breaks_[k];
    baseline += k == 0 ? line.ascent : s.lineSpacing * line.lineHeight;
    float width = line.width, shift = 0;
    if (s.alignByGeometry) {
      // Finds the leftmost and rightmost edge of the glyph boxes. The shift then cancels the gap
      // before the first box; a line without boxes keeps its advance width.
      float lo = std::numeric_limits<float>::infinity(), hi = -lo, pen = 0;
      for (size_t i = line.begin; i < line.end; ++i) {
        const Item& it = items_[i];
        if (it.width > 0) lo = std::min(lo, pen + it.minX), hi = std::max(hi, pen + it.minX + it.width);
        pen += AdvanceAt(it, pen);
      }
      if (hi > lo) width = hi - lo, shift = lo;
    }
    blockWidth_ = std::max(blockWidth_, width);
    const float left = Snap(s.rect.x + (s.rect.width - width) * s.alignX - shift, ppu);
    const float baseY = Snap(top - baseline, ppu);
    lines_.push_back(
        TextLine{line.begin < items_.size() ? items_[line.begin].character : static_cast<int32_t>(codePoints_.size()),
                 baseY + line.ascent, baseY, width, line.ascent + line.descent});
    float pen = 0;
    for (size_t i = line.begin; i < line.end; ++i) {
      const Item& it = items_[i];
      const float x = left + pen;
      pen += AdvanceAt(it, pen);
      if (it.width <= 0 || it.height <= 0) continue;
      GlyphQuad q;
      q.min = {x + it.minX, baseY + it.minY};
      q.max = {q.min.x + it.width, q.min.y + it.height};
      q.color = it.color;
      q.character = it.character;
      quads_.push_back(q);
      // quadItems_ grows in step with quads_, so the loop below can find the character and style
      // of each quad.
      quadItems_.push_back(i);
    }
  }
  // Texture coordinates last: placing a glyph may grow or reset the atlas, which makes the coordinates of
  // glyphs placed before it stale. Then they are read again; a text larger than the whole atlas keeps what the
  // second round gives.
  for (int round = 0; round < 3; ++round) {
    // Read before the round and compared after it: an unchanged value means all coordinates of the
    // round belong to the same atlas state.
    const uint32_t generation = s.font->atlasGeneration();
    for (size_t q = 0; q < quads_.size(); ++q) {
      const Item& it = items_[quadItems_[q]];
      CharacterInfo info;
      s.font->GetPlacedCharacter(it.c, PixelSizeOf(s, it, size), it.style, info);
      quads_[q].uvBottomLeft = info.uvBottomLeft;
      quads_[q].uvBottomRight = info.uvBottomRight;
      quads_[q].uvTopRight = info.uvTopRight;
      quads_[q].uvTopLeft = info.uvTopLeft;
    }
    if (s.font->atlasGeneration() == generation) break;
  }
}

void TextLayout::Generate(const TextSettings& s, std::string_view text) {
  quads_.clear();
  quadItems_.clear();
  lines_.clear();
  breaks_.clear();
  blockWidth_ = blockHeight_ = 0;
  sizeUsed_ = s.fontSize;
  if (!s.font || s.pixelsPerUnit <= 0) return;
  Parse(s, text);
  if (s.bestFit) {
    // Swapped bounds are put in order, and both are at least 1.
    int32_t lo = std::max(1, std::min(s.minSize, s.maxSize)), hi = std::max(1, std::max(s.minSize, s.maxSize));
    int32_t best = lo;
    // Binary search, which relies on smaller sizes fitting whenever a larger one does. From 10 to
    // 40 it tries 25 first, then 33 if that fits. If none fits, best stays at the smallest size.
    while (lo <= hi) {
      const int32_t mid = lo + (hi - lo) / 2;
      if (Fits(s, mid)) {
        best = mid, lo = mid + 1;
      } else {
        hi = mid - 1;
      }
    }
    sizeUsed_ = best;
  }
  if (sizeUsed_ <= 0) return;
  // Needed after best fit too, because the last size tried may not be the one chosen.
  Measure(s, sizeUsed_);
  Break(s, sizeUsed_, s.wrap ? s.rect.width : std::numeric_limits<float>::infinity());
  Emit(s, sizeUsed_);
}

// Reuses the working buffers: quads() and lines() keep the last Generate's results, but
// characterCount() now counts this text.
float TextLayout::PreferredWidth(const TextSettings& settings, std::string_view text) {
  if (!settings.font || settings.fontSize <= 0 || settings.pixelsPerUnit <= 0) return 0;
  TextSettings s = settings;
  // Break tests the wrap flag itself, so it is cleared in a copy of the settings.
  s.wrap = false;
  Parse(s, text);
  Measure(s, s.fontSize);
  Break(s, s.fontSize, std::numeric_limits<float>::infinity());
  float w = 0;
  for (const Line& l : breaks_) w = std::max(w, l.width);
  return w;
}

float TextLayout::PreferredHeight(const TextSettings& settings, std::string_view text) {
  if (!settings.font || settings.fontSize <= 0 || settings.pixelsPerUnit <= 0) return 0;
  Parse(settings, text);
  Measure(settings, settings.fontSize);
  Break(settings, settings.fontSize, settings.wrap ? settings.rect.width : std::numeric_limits<float>::infinity());
  // Counts all lines, whatever the truncate and bestFit settings say.
  return TotalHeight(settings, breaks_.size());
}

}  // namespace velmar
