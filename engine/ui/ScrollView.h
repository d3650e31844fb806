// ScrollView: a viewport that moves its content with the finger, keeps gliding after the release (inertia),
// and springs back (elastic) or stops at the edges (clamped) when the content runs past the viewport.
// The content is expected to be a RectFrame directly under the viewport, unrotated and unscaled.
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Vector.h"
#include "engine/ui/EventSystemHandlers.h"
#include "engine/ui/RectFrame.h"
#include "engine/ui/UIBehaviour.h"

namespace velmar {

class FieldTable;

class ScrollView : public UIBehaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
  VELMAR_OBJECT(ScrollView, UIBehaviour)

 public:
  /// What happens when the content is moved past the viewport's edges. The numbers are fixed (scripts).
  enum class MovementType : int32_t { Unrestricted = 0, Elastic = 1, Clamped = 2 };

  static void DeclareFields(FieldTable& t);

  /// The moving part; its anchored position is the scroll position.
  Ref<RectFrame> content;
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  /// Seconds the elastic return takes, roughly.
  float elasticity = 0.1f;
  bool inertia = true;
  /// Fraction of the velocity left after one second of gliding.
  float decelerationRate = 0.135f;
  /// The visible area; null means the scroll view's own rectangle.
  Ref<RectFrame> viewport;

  /// Content units per second of the glide; zero at rest.
  [[nodiscard]] Vector2 velocity() const noexcept { return velocity_; }
  void SetVelocity(Vector2 v) noexcept { velocity_ = v; }
  /// Moves the content to `position` (only along the axes that scroll).
  void SetContentAnchoredPosition(Vector2 position);
  /// Stops the glide.
  void StopMovement() noexcept { velocity_ = {0, 0}; }

  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;

 protected:
  void LateUpdate() override;
  [[nodiscard]] RectFrame* viewRect() const;
  [[nodiscard]] bool isDragging() const noexcept { return dragging_; }

 private:
  /// How far the content, moved by `delta`, would have to go back to lie within the viewport.
  [[nodiscard]] Vector2 CalculateOffset(Vector2 delta) const;
  bool CursorInView(const PointerEventData& e, Vector2& local) const;

  Vector2 velocity_;
  bool dragging_ = false;
  Vector2 pointerStartLocalCursor_;
  Vector2 contentStartPosition_;
  Vector2 prevPosition_;
};

}  // namespace velmar
