// UIText: the scripts' text component. It keeps every setting of the engine's Text but lays the text out
// itself: square-bracket markup (UITextMarkup), inline emoticons from an attached UITextAltas, its own wrap
// and truncation, alignment in the rectangle, measured sizes, and per-character hit boxes for links.
//
// Indexes (LineObject::index, GetExactCharacterIndex, the link lookup) count UTF-16 code units, as script
// strings do. A surrogate pair is drawn as one glyph of its code point; that glyph's index is the pair's first
// unit, and the second unit has no item of its own. A lone surrogate draws U+FFFD.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIVertex.h"
#include "host/ui/UITextAltas.h"
#include "host/ui/UITextMarkup.h"

namespace velmar {
class InvokableTable;
}

namespace game {



class UIText : public velmar::Text, public UITextMarkup {
  VELMAR_OBJECT(UIText, velmar::Text)

 public:
  static void DeclareFields(velmar::FieldTable& t);
  static void DeclareInvokables(velmar::InvokableTable& t);

  /// One laid-out item: a glyph or an emoticon.
  struct LineObject {
    bool font = true;
    int32_t index = 0;
    float x = 0, y = 0, width = 0, height = 0, yOffset = 0;
    velmar::Ref<velmar::SceneObject> sceneObject;
    std::array<velmar::UIVertex, 4> verts{};
    std::optional<std::array<velmar::UIVertex, 4>> effects;
  };

  [[nodiscard]] bool needRebuildTexture() const noexcept { return needRebuildTexture_; }
  void SetNeedRebuildTexture(bool v) noexcept { needRebuildTexture_ = v; }
  [[nodiscard]] bool needRebuildText() const noexcept { return needRebuildText_; }
  void SetNeedRebuildText(bool v) noexcept { needRebuildText_ = v; }
  [[nodiscard]] float renderWidth() const noexcept { return renderWidth_; }
  void SetRenderWidth(float v) noexcept { renderWidth_ = v; }
  [[nodiscard]] float renderHeight() const noexcept { return height_; }
  [[nodiscard]] float preferredWidth() const override { return width_; }
  [[nodiscard]] float preferredHeight() const override { return height_; }
  [[nodiscard]] bool isBuilding() const noexcept { return isBuilding_; }

  [[nodiscard]] UITextAltas* altas() const;
  void SetAltas(UITextAltas* a);

  [[nodiscard]] const std::vector<LineObject>& textures() const noexcept { return textures_; }
  [[nodiscard]] const std::vector<std::vector<LineObject>>& lineList() const noexcept { return lineList_; }

  /// The layout pass over the current text and settings.
  void ProcessText();
  /// Recreates the emoticon copies (run through Invoke("LateProcess", 0) after each mesh rebuild).
  void LateProcess();
  /// The link target under a screen point, or nothing.
  [[nodiscard]] std::optional<std::string> GetUrlAtPosition(velmar::Vector2 pos) const;
  /// The text index (UTF-16 unit) under a point in the rectangle's local space, or −1.
  [[nodiscard]] int32_t GetExactCharacterIndex(velmar::Vector3 pos) const;
  /// The emoticon whose name starts at `offset`; on a match `offset` moves to the name's last unit.
  velmar::SceneObject* MatchSymbol(std::u16string_view text, int32_t& offset, int32_t textLength);
  /// The glyph of code point `c` in `style` at the component's size.
  void GetCharInfo(char32_t c, velmar::FontStyle style, velmar::CharacterInfo& info);

  /// The text as the layout reads it (UTF-16), rebuilt when the text changes.
  [[nodiscard]] const std::u16string& text16();

 protected:
  void OnPopulateMesh(velmar::UIMeshBuilder& vh) override;
  void OnDisable() override;

 private:
  void LineBreak(std::vector<LineObject>& line, std::vector<float>& widths, float& y, float& x, float& b, float S,
                 float H, bool truncate, bool& stop);
  void Align(const velmar::Rect& R, const std::vector<float>& widths);
  /// An empty line list, with the capacity of an earlier layout's line when there is one.
  std::vector<LineObject> TakeLine();
  void DestroyChildren();

  bool needRebuildTexture_ = false;
  bool isBuilding_ = false;
  bool needRebuildText_ = false;
  float renderWidth_ = 0;
  std::vector<LineObject> textures_;
  std::vector<std::vector<LineObject>> lineList_;
  // Scratch of the layout pass, kept between passes for their capacity (bounded by the current text's use).
  std::vector<std::vector<LineObject>> spareLines_;  // the last pass's lists, taken from spareHead_ on
  size_t spareHead_ = 0;
  std::vector<float> widths_;
  std::vector<velmar::Color> stack_;
  float height_ = 0;
  float width_ = 0;
  velmar::Ref<UITextAltas> altas_;
  std::string text8_;  // the UTF-8 text text16_ was made from
  std::u16string text16_;
};

}  // namespace game
