// ScrollView: a viewport that moves its content with the finger, keeps gliding after the release (inertia),
// and springs back (elastic) or stops at the edges (clamped) when the content runs past the viewport.
// The content is expected to be a RectFrame directly under the viewport, unrotated and unscaled.
// Scrollbars, when set, show where the view is and how much of the content it shows, and move the content
// when dragged; onValueChanged reports the scroll position (normalizedPosition) after each frame it moved.
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Vector.h"
#include "engine/ui/EventSystemHandlers.h"
#include "engine/ui/RectFrame.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/UIEvent.h"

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
  /// When a scrollbar shows. AutoHideAndExpandViewport hides it like AutoHide (the viewport keeps its size).
  enum class ScrollbarVisibility : int32_t { Permanent = 0, AutoHide = 1, AutoHideAndExpandViewport = 2 };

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
  Ref<Scrollbar> horizontalScrollbar;
  Ref<Scrollbar> verticalScrollbar;
  ScrollbarVisibility horizontalScrollbarVisibility = ScrollbarVisibility::Permanent;
  ScrollbarVisibility verticalScrollbarVisibility = ScrollbarVisibility::Permanent;

  /// The scroll position after a frame in which the content moved; main thread.
  [[nodiscard]] UIEvent<Vector2>& onValueChanged() noexcept { return onValueChanged_; }
  /// Scroll position per axis: 0 shows the content's left (bottom) edge, 1 its right (top) edge; 0 on an
  /// axis where the content fits the view.
  [[nodiscard]] Vector2 normalizedPosition() const;
  void SetNormalizedPosition(Vector2 n);
  [[nodiscard]] float horizontalNormalizedPosition() const { return normalizedPosition().x; }
  void SetHorizontalNormalizedPosition(float v);
  [[nodiscard]] float verticalNormalizedPosition() const { return normalizedPosition().y; }
  void SetVerticalNormalizedPosition(float v);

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
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  /// A destroyed widget lets go of its listeners and of what it points at (its refs are accessor fields,
  /// which the base cannot clear): listeners that capture it would otherwise keep it alive.
  void ReleaseReferences() override;
  [[nodiscard]] RectFrame* viewRect() const;
  [[nodiscard]] bool isDragging() const noexcept { return dragging_; }

 private:
  /// How far the content, moved by `delta`, would have to go back to lie within the viewport.
  [[nodiscard]] Vector2 CalculateOffset(Vector2 delta) const;
  bool CursorInView(const PointerEventData& e, Vector2& local) const;
  /// The content's and the view's extents in the view's space; false without content or view.
  bool Extents(Vector2& cMin, Vector2& cMax, Vector2& vMin, Vector2& vMax) const;
  void SetNormalizedOnAxis(float v, int axis);
  /// Listens to the scrollbars that are set now (and no longer to ones that were replaced).
  void LinkScrollbars();
  void UnlinkScrollbars();
  /// Scrollbar sizes, places and visibility from the content; the change report.
  void UpdateScrollbarsAndReport();

  Vector2 velocity_;
  bool dragging_ = false;
  Vector2 pointerStartLocalCursor_;
  Vector2 contentStartPosition_;
  Vector2 prevPosition_;
  Vector2 reportedPosition_;
  bool reported_ = false;
  bool updatingScrollbars_ = false;  // scrollbar values set by the view itself are no drags
  Ref<Scrollbar> linkedH_, linkedV_;
  UIListenerHandle handleH_ = 0, handleV_ = 0;
  UIEvent<Vector2> onValueChanged_;
};

}  // namespace velmar
