// Slider: a selectable whose value lies between minValue and maxValue (whole numbers optionally), set by
// pressing or dragging along its track. It shows the value by stretching its fill rectangle (or filling a
// Filled image) and by placing its handle; both are laid out through their anchors, so they follow any size
// of their containers (the fill's and the handle's parents).
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Vector.h"
#include "engine/ui/EventSystemHandlers.h"
#include "engine/ui/RectFrame.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace velmar {

class FieldTable;

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
  VELMAR_OBJECT(Slider, Selectable)

 public:
  static void DeclareFields(FieldTable& t);
  /// Which way the value grows. The numbers are fixed (templates and scripts store them).
  enum class Direction : int32_t { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

  /// Listeners get the new value after every change made with callbacks; main thread.
  [[nodiscard]] UIEvent<float>& onValueChanged() noexcept { return onValueChanged_; }

  [[nodiscard]] float value() const noexcept { return value_; }
  /// Set(v, true).
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  /// Clamps `v` to the range (and rounds it for whole numbers); listeners hear of real changes only.
  void Set(float v, bool sendCallback);
  /// The value as a fraction of the range, 0 … 1 (0 for an empty range).
  [[nodiscard]] float normalizedValue() const noexcept;
  void SetNormalizedValue(float v);

  [[nodiscard]] float minValue() const noexcept { return minValue_; }
  void SetMinValue(float v);
  [[nodiscard]] float maxValue() const noexcept { return maxValue_; }
  void SetMaxValue(float v);
  [[nodiscard]] bool wholeNumbers() const noexcept { return wholeNumbers_; }
  void SetWholeNumbers(bool on);
  [[nodiscard]] Direction direction() const noexcept { return direction_; }
  void SetDirection(Direction d);
  /// Changes the direction; with `includeRectLayouts` the slider's rectangle and its children are mirrored
  /// or turned to match (a horizontal slider becomes a vertical one).
  void SetDirection(Direction d, bool includeRectLayouts);

  [[nodiscard]] RectFrame* fillRect() const noexcept;
  void SetFillRect(RectFrame* r);
  [[nodiscard]] RectFrame* handleRect() const noexcept;
  void SetHandleRect(RectFrame* r);

  void OnPointerDown(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnInitializePotentialDrag(PointerEventData& eventData) override;

 protected:
  void OnEnable() override;
  /// A destroyed widget lets go of its listeners and of what it points at (its refs are accessor fields,
  /// which the base cannot clear): listeners that capture it would otherwise keep it alive.
  void ReleaseReferences() override;

 private:
  [[nodiscard]] float ClampValue(float v) const noexcept;
  [[nodiscard]] int Axis() const noexcept {
    return direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft ? 0 : 1;
  }
  [[nodiscard]] bool ReverseValue() const noexcept {
    return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
  }
  void UpdateVisuals();
  void UpdateDrag(const PointerEventData& eventData, const Camera* cam);
  [[nodiscard]] bool MayDrag(const PointerEventData& eventData) const;

  Ref<RectFrame> fillRect_;
  Ref<RectFrame> handleRect_;
  Direction direction_ = Direction::LeftToRight;
  float minValue_ = 0;
  float maxValue_ = 1;
  bool wholeNumbers_ = false;
  float value_ = 0;
  Vector2 offset_;  // where on the handle the pointer took it, so the handle does not jump to its centre
  UIEvent<float> onValueChanged_;
};

}  // namespace velmar
