// Image: a UI element that shows a sprite, tinted by `color`.
// Simple images stretch the sprite over the rectangle (keeping its aspect with preserveAspect); sliced
// images keep the sprite's border at its size and stretch the middle (nine-slice); tiled images repeat the
// sprite at its size (the middle part only when it has a border); filled images cover the part that
// fillAmount asks for (horizontal and vertical fills exactly; radial fills as a fan of triangles).
#pragma once

#include "engine/assets/Sprite.h"
#include "engine/core/Ref.h"
#include "engine/ui/MaskableGraphic.h"

namespace velmar {

class FieldTable;

class Image : public MaskableGraphic {
  VELMAR_OBJECT(Image, MaskableGraphic)

 public:
  /// The fields templates and Instantiate read and copy (FieldRegistry).
  static void DeclareFields(FieldTable& t);
  /// The numbers are fixed (templates store them).
  enum class Type : int32_t { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
  enum class FillMethod : int32_t { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
  /// Horizontal fills: 0 from the left, 1 from the right. Vertical: 0 from the bottom, 1 from the top.
  /// Radial360: 0 bottom, 1 right, 2 top, 3 left.

  /// Held strongly; null draws the plain colour.
  [[nodiscard]] const Ref<Sprite>& sprite() const noexcept { return sprite_; }
  void SetSprite(Ref<Sprite> sprite);
  [[nodiscard]] Type type() const noexcept { return type_; }
  void SetType(Type t);
  [[nodiscard]] FillMethod fillMethod() const noexcept { return fillMethod_; }
  void SetFillMethod(FillMethod m);
  /// Part shown by a filled image, 0 … 1 (clamped).
  [[nodiscard]] float fillAmount() const noexcept { return fillAmount_; }
  void SetFillAmount(float amount);
  [[nodiscard]] bool fillClockwise() const noexcept { return fillClockwise_; }
  void SetFillClockwise(bool on);
  [[nodiscard]] int32_t fillOrigin() const noexcept { return fillOrigin_; }
  void SetFillOrigin(int32_t origin);
  [[nodiscard]] bool preserveAspect() const noexcept { return preserveAspect_; }
  void SetPreserveAspect(bool on);
  [[nodiscard]] bool fillCenter() const noexcept { return fillCenter_; }
  void SetFillCenter(bool on);

  [[nodiscard]] Texture* mainTexture() const override;
  /// Sprite pixels per canvas unit: the sprite's pixelsPerUnit over the canvas's referencePixelsPerUnit.
  [[nodiscard]] float pixelsPerUnit() const;

 protected:
  void OnPopulateMesh(UIMeshBuilder& vh) override;

 private:
  void PopulateRadial(UIMeshBuilder& vh, const Rect& r, Color32 c) const;
  void PopulateSimple(UIMeshBuilder& vh, Rect r, Color32 c) const;
  void PopulateSliced(UIMeshBuilder& vh, const Rect& r, Color32 c) const;
  void PopulateTiled(UIMeshBuilder& vh, const Rect& r, Color32 c) const;
  /// The sprite's rectangle in texture coordinates (xMin, yMin, xMax, yMax); 0 … 1 without a sprite.
  [[nodiscard]] Vector4 OuterUv() const;
  void RemapToSprite(UIMeshBuilder& vh) const;

  Ref<Sprite> sprite_;
  Type type_ = Type::Simple;
  FillMethod fillMethod_ = FillMethod::Radial360;
  float fillAmount_ = 1.0f;
  bool fillClockwise_ = true;
  int32_t fillOrigin_ = 0;
  bool preserveAspect_ = false;
  bool fillCenter_ = true;
};

}  // namespace velmar
