// Font: a TrueType/OpenType font file with its glyphs rendered on demand through FreeType into one dynamic
// atlas texture shared by every size and style, so that a text mixing sizes and styles draws with one texture.
// Texts ask for characters (RequestCharactersInTexture), then read where each glyph is (GetCharacterInfo).
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/CharacterInfo.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/Ref.h"
#include "engine/core/Type.h"
#include "engine/core/VelmarObject.h"

namespace velmar {

class AssetKindRegistry;
class FontFace;
class GlyphAtlas;

class Font final : public VelmarObject {
  VELMAR_OBJECT(Font, VelmarObject)

 public:
  /// Where the default font lives (Debian's fonts-droid-fallback: Chinese, Japanese, Korean and the
  /// full-width forms; it has no Latin letters of its own).
  static constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";
  /// The default font's fallback for what Droid Sans Fallback lacks, Latin above all (fonts-dejavu-core).
  static constexpr const char* kLatinFallbackPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

  Font();
  /// A font over the bytes of a font file (what a bundle's font object holds). The file is read by FreeType
  /// on first use; a file it cannot read makes a font without glyphs (loadError says why).
  explicit Font(std::vector<uint8_t> fileBytes);
  ~Font() override;

  /// The process's default font, read from kDefaultFontPath on first call (with kLatinFallbackPath as its
  /// fallback); null (logged once) when the file is missing. Texts without a font of their own draw with it.
  [[nodiscard]] static Ref<Font> GetDefault();

  /// The font whose glyphs stand in for characters this font's face lacks; they are rendered into this font's
  /// atlas with this font's line metrics. Unset, a font falls back to the default font (so a game's Latin
  /// font still shows Chinese), and the default font to its Latin fallback.
  [[nodiscard]] const Ref<Font>& fallbackFont() const noexcept { return fallback_; }
  void SetFallbackFont(Ref<Font> fallback);

  /// The font file (TrueType/OpenType) as stored. Valid while the font lives and is not destroyed.
  [[nodiscard]] std::span<const uint8_t> fileBytes() const noexcept { return fileBytes_; }
  /// Empty while the font is usable; otherwise why FreeType could not read it.
  [[nodiscard]] const std::string& loadError();
  /// Fonts rendered through FreeType are always dynamic: glyphs of any size are made when asked for.
  [[nodiscard]] bool dynamic() const noexcept { return true; }
  /// The size a non-dynamic font was made for; 0 for dynamic fonts, which have none.
  [[nodiscard]] int32_t fontSize() const noexcept { return 0; }

  /// True when the font's face, or one of its fallbacks, has a glyph for `c`.
  [[nodiscard]] bool HasCharacter(char32_t c);
  /// Ascent, descent and baseline-to-baseline distance at `size` pixels (sizes above the largest rendered
  /// size are scaled from it).
  [[nodiscard]] LineMetrics GetLineMetrics(int32_t size);

  /// Places the glyphs of `characters` (UTF-8) at `size` pixels and `style` in the atlas, if they are not
  /// there yet. Characters the face lacks get its missing-glyph box. False when the font is unusable.
  /// @warning Placing glyphs may grow or reset the atlas: infos read before are then stale (see generation).
  bool RequestCharactersInTexture(std::string_view characters, int32_t size, FontStyle style = FontStyle::Normal);
  bool RequestCharactersInTexture(std::u32string_view characters, int32_t size, FontStyle style = FontStyle::Normal);
  /// The glyph of `c` at `size` and `style` as placed in the atlas; false (and `info` zeroed) when it has not
  /// been requested since the atlas was last reset.
  [[nodiscard]] bool GetCharacterInfo(char32_t c, CharacterInfo& info, int32_t size,
                                      FontStyle style = FontStyle::Normal);
  /// Request and lookup in one: the glyph of `c`, placed in the atlas if needed. False when the font is
  /// unusable.
  bool GetPlacedCharacter(char32_t c, int32_t size, FontStyle style, CharacterInfo& info);
  /// Metrics of `c` without placing it (texture coordinates zero); for measuring text at sizes it may never
  /// be drawn at.
  bool GetGlyphMetrics(char32_t c, int32_t size, FontStyle style, CharacterInfo& info);

  /// The atlas texture (RGBA: white, coverage in alpha). Null until the first glyph is requested. A new
  /// object after the atlas grew.
  [[nodiscard]] Ref<Texture2D> texture() const;
  /// Changes whenever texture coordinates given out before became stale (atlas grown or reset).
  [[nodiscard]] uint32_t atlasGeneration() const noexcept;

  using ListenerId = uint32_t;
  /// Called after the atlas grew or was reset (texts then rebuild their meshes). The callback must not add or
  /// remove listeners of this font.
  ListenerId AddTextureRebuiltListener(std::function<void(Font&)> callback);
  void RemoveTextureRebuiltListener(ListenerId id) noexcept;

  /// Makes the atlas small (tests of growth and reset). Forgets every glyph.
  void SetAtlasLimitsForTests(int32_t initialSide, int32_t maxSide);

 protected:
  void OnDestroyed() override;

 private:
  friend class AssetKindRegistry;  // destroys it when its bundle is unloaded with its objects
  struct Glyph {
    CharacterInfo info;               // metrics at the rendered size; texture coordinates unused
    int32_t atlasX = -1, atlasY = 0;  // bottom-left texel; -1 while not placed (also after a reset)
  };
  bool EnsureFace();
  /// The face that draws `c`: this font's, a fallback's that has it, else this font's (its missing-glyph box).
  FontFace* FaceFor(char32_t c);
  Font* EffectiveFallback() const;
  Glyph* Lookup(char32_t c, int32_t pixelSize, FontStyle style, bool place);
  void FillInfo(const Glyph& g, int32_t size, int32_t pixelSize, CharacterInfo& out) const;
  void NotifyRebuilt();

  std::vector<uint8_t> fileBytes_;
  std::unique_ptr<FontFace> face_;
  Ref<Font> fallback_;
  bool fallbackDisabled_ = false;  // the default font's own fallback falls back to nothing
  std::unique_ptr<GlyphAtlas> atlas_;
  bool faceTried_ = false;
  std::string loadError_;
  std::unordered_map<uint32_t, Glyph> glyphs_;
  std::vector<std::pair<ListenerId, std::function<void(Font&)>>> listeners_;
  ListenerId nextListener_ = 1;
  int32_t atlasInitialSide_, atlasMaxSide_;
  std::vector<uint8_t> scratchCoverage_;
};

}  // namespace velmar
