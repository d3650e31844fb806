#include "engine/assets/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cassert>
#include <cstring>

namespace velmar {

namespace {

// One library for the process, created on first use. Faces keep it alive through their Impl, so it outlives
// every face whatever order statics are destroyed in.
struct Library {
  FT_Library lib = nullptr;
  Library() {
    if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
  }
  ~Library() {
    if (lib) FT_Done_FreeType(lib);
  }
};

std::shared_ptr<Library> SharedLibrary() {
  static std::shared_ptr<Library> lib = std::make_shared<Library>();
  return lib;
}

std::string FreeTypeError(FT_Error e) {
  const char* s = FT_Error_String(e);
  return s ? std::string(s) : "FreeType error " + std::to_string(e);
}

// 26.6 fixed point to whole pixels.
int32_t Ceil26(FT_Pos v) { return static_cast<int32_t>((v + 63) >> 6); }
int32_t Round26(FT_Pos v) { return static_cast<int32_t>((v + 32) >> 6); }

}  // namespace

struct FontFace::Impl {
  std::shared_ptr<Library> library;
  FT_Face face = nullptr;
  ~Impl() {
    if (face) FT_Done_Face(face);
  }
};

FontFace::FontFace(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
  FT_Face f = impl_->face;
  if (f->family_name) family_ = f->family_name;
  bold_ = (f->style_flags & FT_STYLE_FLAG_BOLD) != 0;
  italic_ = (f->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
}

FontFace::~FontFace() = default;

std::unique_ptr<FontFace> FontFace::Open(std::span<const uint8_t> bytes, std::string& error) {
  auto impl = std::make_unique<Impl>();
  impl->library = SharedLibrary();
  if (!impl->library->lib) {
    error = "FreeType could not be initialised";
    return nullptr;
  }
  if (bytes.empty()) {
    error = "the font file is empty";
    return nullptr;
  }
  const FT_Error e =
      FT_New_Memory_Face(impl->library->lib, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &impl->face);
  if (e != 0) {
    impl->face = nullptr;
    error = "FreeType cannot read the font file: " + FreeTypeError(e);
    return nullptr;
  }
  if (!FT_IS_SCALABLE(impl->face)) {
    error = "the font has no scalable outlines (bitmap-only fonts are not supported)";
    return nullptr;
  }
  FT_Select_Charmap(impl->face, FT_ENCODING_UNICODE);
  return std::unique_ptr<FontFace>(new FontFace(std::move(impl)));
}

bool FontFace::HasGlyph(char32_t c) const noexcept { return FT_Get_Char_Index(impl_->face, c) != 0; }

bool FontFace::SetSize(int32_t pixelSize) {
  assert(pixelSize >= 1 && pixelSize <= kMaxPixelSize && "glyph pixel size out of range");
  if (pixelSize == currentSize_) return true;
  if (FT_Set_Pixel_Sizes(impl_->face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return false;
  currentSize_ = pixelSize;
  return true;
}

LineMetrics FontFace::Metrics(int32_t pixelSize) {
  LineMetrics m;
  if (!SetSize(pixelSize)) return m;
  const FT_Size_Metrics& s = impl_->face->size->metrics;
  m.ascent = Ceil26(s.ascender);
  m.descent = Ceil26(-s.descender);
  m.lineHeight = std::max(Round26(s.height), m.ascent + m.descent);
  return m;
}

bool FontFace::Render(char32_t c, int32_t pixelSize, FontStyle style, RenderedGlyph& out) {
  out.info = CharacterInfo{};
  out.info.index = c;
  out.info.size = pixelSize;
  out.info.style = style;
  out.coverage.clear();
  if (!SetSize(pixelSize)) return false;
  FT_Face f = impl_->face;
  // Light hinting keeps the designed letter widths (CJK in particular) while snapping vertically.
  if (FT_Load_Char(f, c, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) != 0) return false;
  FT_GlyphSlot slot = f->glyph;
  FT_Pos advance = slot->advance.x;
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    if (IsBold(style) && !bold_) {
      // The thickening FreeType's own synthesis uses: 1/24 of the em, added to the advance once.
      const FT_Pos strength = FT_MulFix(f->units_per_EM, f->size->metrics.y_scale) / 24;
      FT_Outline_Embolden(&slot->outline, strength);
      advance += strength;
    }
    if (IsItalic(style) && !italic_) {
      // Slant of about 12 degrees around the baseline: x += 0.21 y. The advance stays.
      FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};
      FT_Outline_Transform(&slot->outline, &shear);
    }
  }
  out.info.advance = Round26(advance);
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
  const FT_Bitmap& bm = slot->bitmap;
  out.info.minX = slot->bitmap_left;
  out.info.glyphWidth = static_cast<int32_t>(bm.width);
  out.info.glyphHeight = static_cast<int32_t>(bm.rows);
  out.info.minY = slot->bitmap_top - out.info.glyphHeight;
  if (bm.width == 0 || bm.rows == 0) {
    out.info.glyphWidth = out.info.glyphHeight = 0;
    out.info.minX = out.info.minY = 0;
    return true;
  }
  assert(bm.pixel_mode == FT_PIXEL_MODE_GRAY && "normal rendering gives 8-bit coverage");
  out.coverage.resize(static_cast<size_t>(bm.width) * bm.rows);
  for (unsigned row = 0; row < bm.rows; ++row) {
    const unsigned char* src = bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch;
    std::memcpy(out.coverage.data() + static_cast<size_t>(row) * bm.width, src, bm.width);
  }
  return true;
}

}  // namespace velmar
