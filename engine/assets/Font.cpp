#include "engine/assets/Font.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/assets/FontFace.h"
#include "engine/assets/GlyphAtlas.h"
#include "engine/core/Log.h"
#include "engine/core/Utf8.h"

namespace velmar {

namespace {

// Glyphs measured but never placed are forgotten beyond this many, so that measuring many sizes (best fit)
// cannot grow the table without bound.
constexpr size_t kMaxKnownGlyphs = 65536;

uint32_t GlyphKey(char32_t c, int32_t pixelSize, FontStyle style) {
  return static_cast<uint32_t>(c & 0x1FFFFF) | (static_cast<uint32_t>(pixelSize - 1) & 0xFF) << 21 |
         static_cast<uint32_t>(style) << 29;
}

int32_t PixelSize(int32_t size) { return std::clamp(size, 1, FontFace::kMaxPixelSize); }

int32_t Scaled(int32_t v, float scale) { return static_cast<int32_t>(std::lround(static_cast<float>(v) * scale)); }

}  // namespace

Font::Font() : atlasInitialSide_(GlyphAtlas::kInitialSide), atlasMaxSide_(GlyphAtlas::kMaxSide) {}

Font::Font(std::vector<uint8_t> fileBytes) : Font() { fileBytes_ = std::move(fileBytes); }

Font::~Font() = default;

namespace {

Ref<Font> ReadFontFile(const char* path, const char* name) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Ref<Font> f = MakeRef<Font>(std::move(bytes));
  f->SetName(name);
  return f;
}

}  // namespace

Ref<Font> Font::GetDefault() {
  static Ref<Font> font = [] {
    Ref<Font> f = ReadFontFile(kDefaultFontPath, "DroidSansFallbackFull");
    if (!f) {
      Log::Error(std::string("default font missing: ") + kDefaultFontPath +
                 " (install the Debian package fonts-droid-fallback); texts without a font draw nothing");
      return f;
    }
    Ref<Font> latin = ReadFontFile(kLatinFallbackPath, "DejaVuSans");
    if (latin) {
      latin->fallbackDisabled_ = true;
      f->fallback_ = latin;
    } else {
      Log::Warning(std::string("Latin fallback font missing: ") + kLatinFallbackPath +
                   " (install the Debian package fonts-dejavu-core); Latin letters show as boxes");
    }
    f->fallbackDisabled_ = !latin;
    return f;
  }();
  return font;
}

void Font::SetFallbackFont(Ref<Font> fallback) {
  fallback_ = std::move(fallback);
  fallbackDisabled_ = false;
  glyphs_.clear();  // glyphs may now come from another face
  if (atlas_) atlas_ = std::make_unique<GlyphAtlas>(atlasInitialSide_, atlasMaxSide_);
  NotifyRebuilt();
}

Font* Font::EffectiveFallback() const {
  if (fallback_.IsAlive()) return fallback_.Get();
  if (fallbackDisabled_) return nullptr;
  Ref<Font> d = GetDefault();
  return d.Get() == this ? nullptr : d.Get();
}

FontFace* Font::FaceFor(char32_t c) {
  if (face_->HasGlyph(c)) return face_.get();
  // A short chain: fonts falling back to each other in a circle end here.
  Font* f = EffectiveFallback();
  for (int depth = 0; f && f != this && depth < 4; ++depth, f = f->EffectiveFallback()) {
    if (f->EnsureFace() && f->face_->HasGlyph(c)) return f->face_.get();
  }
  return face_.get();
}

bool Font::EnsureFace() {
  if (face_) return true;
  if (faceTried_ || IsDestroyed()) return false;
  faceTried_ = true;
  face_ = FontFace::Open(fileBytes_, loadError_);
  if (!face_) {
    Log::Warning("font " + GetName() + " cannot be used: " + loadError_, this);
    return false;
  }
  if (!atlas_) atlas_ = std::make_unique<GlyphAtlas>(atlasInitialSide_, atlasMaxSide_);
  return true;
}

const std::string& Font::loadError() {
  EnsureFace();
  return loadError_;
}

bool Font::HasCharacter(char32_t c) { return EnsureFace() && FaceFor(c)->HasGlyph(c); }

LineMetrics Font::GetLineMetrics(int32_t size) {
  if (size <= 0 || !EnsureFace()) return {};
  const int32_t px = PixelSize(size);
  LineMetrics m = face_->Metrics(px);
  if (px != size) {
    const float s = static_cast<float>(size) / static_cast<float>(px);
    m = {Scaled(m.ascent, s), Scaled(m.descent, s), Scaled(m.lineHeight, s)};
  }
  return m;
}

Font::Glyph* Font::Lookup(char32_t c, int32_t pixelSize, FontStyle style, bool place) {
  if (!EnsureFace()) return nullptr;
  const uint32_t key = GlyphKey(c, pixelSize, style);
  auto it = glyphs_.find(key);
  const bool known = it != glyphs_.end();
  if (known && (!place || it->second.atlasX >= 0)) return &it->second;

  RenderedGlyph rendered;
  FaceFor(c)->Render(c, pixelSize, style, rendered);  // a glyph FreeType fails on stays empty: nothing drawn
  if (!known) {
    if (glyphs_.size() >= kMaxKnownGlyphs) std::erase_if(glyphs_, [](const auto& e) { return e.second.atlasX < 0; });
    it = glyphs_.emplace(key, Glyph{rendered.info}).first;
  }
  if (!place) return &it->second;
  Glyph& g = it->second;
  if (rendered.info.glyphWidth == 0 || rendered.info.glyphHeight == 0) {
    g.atlasX = 0;  // nothing to place: a glyph without pixels is "placed" everywhere
    return &g;
  }
  int32_t x = 0, y = 0;
  switch (atlas_->Place(rendered.info.glyphWidth, rendered.info.glyphHeight, rendered.coverage, x, y)) {
    case GlyphAtlas::Result::TooLarge:
      return &g;  // stays unplaced: drawn as nothing
    case GlyphAtlas::Result::Reset:
      for (auto& [k, other] : glyphs_) {
        if (other.info.glyphWidth > 0) other.atlasX = -1;
      }
      g.atlasX = x, g.atlasY = y;
      NotifyRebuilt();
      return &g;
    case GlyphAtlas::Result::PlacedAfterGrowth:
      g.atlasX = x, g.atlasY = y;
      NotifyRebuilt();
      return &g;
    case GlyphAtlas::Result::Placed:
      break;
  }
  g.atlasX = x, g.atlasY = y;
  return &g;
}

void Font::FillInfo(const Glyph& g, int32_t size, int32_t pixelSize, CharacterInfo& out) const {
  out = g.info;
  out.size = size;
  if (size != pixelSize) {
    const float s = static_cast<float>(size) / static_cast<float>(pixelSize);
    out.minX = Scaled(g.info.minX, s);
    out.minY = Scaled(g.info.minY, s);
    out.glyphWidth = Scaled(g.info.glyphWidth, s);
    out.glyphHeight = Scaled(g.info.glyphHeight, s);
    out.advance = Scaled(g.info.advance, s);
  }
  if (g.atlasX < 0 || g.info.glyphWidth == 0 || g.info.glyphHeight == 0 || !atlas_) return;
  const float W = static_cast<float>(atlas_->width()), H = static_cast<float>(atlas_->height());
  const float u0 = static_cast<float>(g.atlasX) / W, v0 = static_cast<float>(g.atlasY) / H;
  const float u1 = static_cast<float>(g.atlasX + g.info.glyphWidth) / W;
  const float v1 = static_cast<float>(g.atlasY + g.info.glyphHeight) / H;
  out.uvBottomLeft = {u0, v0};
  out.uvBottomRight = {u1, v0};
  out.uvTopRight = {u1, v1};
  out.uvTopLeft = {u0, v1};
}

bool Font::RequestCharactersInTexture(std::string_view characters, int32_t size, FontStyle style) {
  if (size <= 0 || !EnsureFace()) return false;
  const int32_t px = PixelSize(size);
  for (size_t i = 0; i < characters.size();) Lookup(NextCodePoint(characters, i), px, style, true);
  return true;
}

bool Font::RequestCharactersInTexture(std::u32string_view characters, int32_t size, FontStyle style) {
  if (size <= 0 || !EnsureFace()) return false;
  const int32_t px = PixelSize(size);
  for (char32_t c : characters) Lookup(c, px, style, true);
  return true;
}

bool Font::GetCharacterInfo(char32_t c, CharacterInfo& info, int32_t size, FontStyle style) {
  info = CharacterInfo{};
  if (size <= 0 || !face_) return false;
  const int32_t px = PixelSize(size);
  auto it = glyphs_.find(GlyphKey(c, px, style));
  if (it == glyphs_.end() || it->second.atlasX < 0) return false;
  FillInfo(it->second, size, px, info);
  return true;
}

bool Font::GetPlacedCharacter(char32_t c, int32_t size, FontStyle style, CharacterInfo& info) {
  info = CharacterInfo{};
  if (size <= 0) return false;
  const int32_t px = PixelSize(size);
  const Glyph* g = Lookup(c, px, style, true);
  if (!g) return false;
  FillInfo(*g, size, px, info);
  return true;
}

bool Font::GetGlyphMetrics(char32_t c, int32_t size, FontStyle style, CharacterInfo& info) {
  info = CharacterInfo{};
  if (size <= 0) return false;
  const int32_t px = PixelSize(size);
  const Glyph* g = Lookup(c, px, style, false);
  if (!g) return false;
  Glyph unplaced = *g;
  unplaced.atlasX = -1;
  FillInfo(unplaced, size, px, info);
  return true;
}

Ref<Texture2D> Font::texture() const { return atlas_ ? atlas_->texture() : Ref<Texture2D>(); }

uint32_t Font::atlasGeneration() const noexcept { return atlas_ ? atlas_->generation() : 0; }

Font::ListenerId Font::AddTextureRebuiltListener(std::function<void(Font&)> callback) {
  const ListenerId id = nextListener_++;
  listeners_.emplace_back(id, std::move(callback));
  return id;
}

void Font::RemoveTextureRebuiltListener(ListenerId id) noexcept {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void Font::NotifyRebuilt() {
  for (auto& [id, callback] : listeners_) callback(*this);
}

void Font::SetAtlasLimitsForTests(int32_t initialSide, int32_t maxSide) {
  atlasInitialSide_ = initialSide;
  atlasMaxSide_ = maxSide;
  glyphs_.clear();
  if (atlas_) atlas_ = std::make_unique<GlyphAtlas>(initialSide, maxSide);
}

void Font::OnDestroyed() {
  glyphs_.clear();
  face_.reset();
  atlas_.reset();
  std::vector<uint8_t>().swap(fileBytes_);
}

}  // namespace velmar
