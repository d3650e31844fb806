// Collider2D, BoxCollider2D: areas in the world's x-y plane that report their overlaps to each other's
// objects each fixed step (Physics), as overlaps when one is a trigger and as contacts when both are solid.
// Nothing pushes, nothing is ray cast.
#pragma once

#include "engine/core/Rect.h"
#include "engine/core/Vector.h"
#include "engine/scene/Component.h"

namespace velmar {

class FieldTable;

class Collider2D : public Component {
  VELMAR_OBJECT(Collider2D, Component)

 public:
  static void DeclareFields(FieldTable& t);
  ~Collider2D() override;

  [[nodiscard]] bool enabled() const noexcept { return enabled_; }
  void SetEnabled(bool on) noexcept { enabled_ = on; }
  [[nodiscard]] bool isTrigger() const noexcept { return isTrigger_; }
  void SetIsTrigger(bool on) noexcept { isTrigger_ = on; }
  [[nodiscard]] bool IsLive() const noexcept;
  /// The axis-aligned area around the collider in world x-y.
  [[nodiscard]] virtual Rect worldRect() const noexcept;

 protected:
  void OnAttached() override;
  void OnBeforeDestroy() override;

 private:
  bool enabled_ = true;
  bool isTrigger_ = false;
};

/// A rectangle of `size` around `offset`, in the object's local x-y.
class BoxCollider2D final : public Collider2D {
  VELMAR_OBJECT(BoxCollider2D, Collider2D)

 public:
  static void DeclareFields(FieldTable& t);
  [[nodiscard]] Vector2 offset() const noexcept { return offset_; }
  void SetOffset(Vector2 o) noexcept { offset_ = o; }
  [[nodiscard]] Vector2 size() const noexcept { return size_; }
  void SetSize(Vector2 s) noexcept { size_ = s; }
  [[nodiscard]] Rect worldRect() const noexcept override;

 private:
  Vector2 offset_{0, 0};
  Vector2 size_{1, 1};
};

}  // namespace velmar
