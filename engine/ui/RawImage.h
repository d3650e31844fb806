// RawImage: a UI element that shows a texture directly, through the part of it that uvRect selects.
#pragma once

#include "engine/assets/Texture.h"
#include "engine/core/Rect.h"
#include "engine/core/Ref.h"
#include "engine/ui/MaskableGraphic.h"

namespace velmar {

class FieldTable;

class RawImage : public MaskableGraphic {
  VELMAR_OBJECT(RawImage, MaskableGraphic)

 public:
  /// The fields templates and Instantiate read and copy (FieldRegistry).
  static void DeclareFields(FieldTable& t);
  /// Held strongly.
  [[nodiscard]] const Ref<Texture>& texture() const noexcept { return texture_; }
  void SetTexture(Ref<Texture> texture);
  /// Texture coordinates of the rectangle's corners: (x, y) at the bottom-left, (x + width, y + height)
  /// at the top-right.
  [[nodiscard]] Rect uvRect() const noexcept { return uvRect_; }
  void SetUvRect(Rect r);
  [[nodiscard]] Texture* mainTexture() const override { return texture_.IsAlive() ? texture_.Get() : nullptr; }

 protected:
  void OnPopulateMesh(UIMeshBuilder& vh) override;

 private:
  Ref<Texture> texture_;
  Rect uvRect_{0, 0, 1, 1};
};

}  // namespace velmar
