// Scrollbar: a selectable with a handle that slides along its track; `value` (0 … 1) is the handle's place
// and `size` (0 … 1) its length as a fraction of the track. A scroll view sets both from its content and
// moves the content when the player drags the handle. Pressing the track beside the handle pages by `size`,
// once a frame while the press stays there, until the handle reaches the finger.
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Vector.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystemHandlers.h"
#include "engine/ui/RectFrame.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace velmar {

class FieldTable;

class Scrollbar : public Selectable,
                  public IBeginDragHandler,
                  public IDragHandler,
                  public IEndDragHandler,
                  public IInitializePotentialDragHandler {
  VELMAR_OBJECT(Scrollbar, Selectable)

 public:
  static void DeclareFields(FieldTable& t);
  /// Which way the value grows. The numbers are fixed (templates and scripts store them).
  enum class Direction : int32_t { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

  /// Listeners get the new value after every change made with callbacks; main thread.
  [[nodiscard]] UIEvent<float>& onValueChanged() noexcept { return onValueChanged_; }

  /// The handle's place, 0 … 1; with numberOfSteps > 1 rounded to the nearest step.
  [[nodiscard]] float value() const noexcept;
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  void Set(float v, bool sendCallback);
  /// The handle's length as a fraction of the track, 0 … 1.
  [[nodiscard]] float size() const noexcept { return size_; }
  void SetSize(float s);
  /// Distinct places of the handle; 0 (or 1) for any place.
  [[nodiscard]] int32_t numberOfSteps() const noexcept { return numberOfSteps_; }
  void SetNumberOfSteps(int32_t n);
  [[nodiscard]] Direction direction() const noexcept { return direction_; }
  void SetDirection(Direction d);
  [[nodiscard]] RectFrame* handleRect() const noexcept;
  void SetHandleRect(RectFrame* r);

  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnEndDrag(PointerEventData& eventData) override;
  void OnInitializePotentialDrag(PointerEventData& eventData) override;

 protected:
  void OnEnable() override;
  void Update() override;
  /// A destroyed widget lets go of its listeners and of what it points at (its refs are accessor fields,
  /// which the base cannot clear): listeners that capture it would otherwise keep it alive.
  void ReleaseReferences() override;

 private:
  [[nodiscard]] int Axis() const noexcept {
    return direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft ? 0 : 1;
  }
  [[nodiscard]] bool ReverseValue() const noexcept {
    return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
  }
  void UpdateVisuals();
  void UpdateDrag(const PointerEventData& eventData);
  [[nodiscard]] RectFrame* container() const noexcept;
  /// One page toward the point, when it lies beside the handle; true when the value moved.
  bool PageToward(Vector2 screenPoint, const Camera* cam);

  Ref<RectFrame> handleRect_;
  Direction direction_ = Direction::LeftToRight;
  float value_ = 0;
  float size_ = 0.2f;
  int32_t numberOfSteps_ = 0;
  bool dragging_ = false;
  bool repeating_ = false;  // held beside the handle: paging on each frame
  int32_t repeatPointer_ = 0;
  Ref<Camera> repeatCamera_;
  Vector2 offset_;  // pointer from the handle's centre when the drag began
  UIEvent<float> onValueChanged_;
};

}  // namespace velmar
