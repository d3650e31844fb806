// SpriteRenderer: draws a sprite on its object's xy plane, tinted by `color`, optionally flipped. One unit
// of world space is pixelsPerUnit of the sprite's pixels; the sprite's pivot sits at the object's origin.
#pragma once

#include "engine/assets/Sprite.h"
#include "engine/core/Color.h"
#include "engine/render/Renderer.h"

namespace velmar {

class SpriteRenderer final : public Renderer {
  VELMAR_OBJECT(SpriteRenderer, Renderer)

 public:
  static void DeclareFields(FieldTable& t);

  [[nodiscard]] const Ref<Sprite>& sprite() const noexcept { return sprite_; }
  void SetSprite(Ref<Sprite> s) { sprite_ = std::move(s); }
  [[nodiscard]] Color color() const noexcept { return color_; }
  void SetColor(Color c) noexcept { color_ = c; }
  [[nodiscard]] bool flipX() const noexcept { return flipX_; }
  void SetFlipX(bool on) noexcept { flipX_ = on; }
  [[nodiscard]] bool flipY() const noexcept { return flipY_; }
  void SetFlipY(bool on) noexcept { flipY_ = on; }

  void Draw(DrawList& list) override;
  [[nodiscard]] bool GetLocalBounds(Bounds& out) const override;

 protected:
  [[nodiscard]] const char* defaultShaderName() const noexcept override { return "Sprites/Default"; }

 private:
  Ref<Sprite> sprite_;
  Color color_ = Color::white();
  bool flipX_ = false;
  bool flipY_ = false;
};

}  // namespace velmar
