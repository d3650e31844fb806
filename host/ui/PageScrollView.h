// PageScrollView: a scroll view that, once the finger is lifted and the glide has stopped, slides on to the
// nearest item boundary in the direction of the last drag, and scales each item by its distance from the
// viewport's centre (largest in the middle). Carousels and page lists are built from it.
#pragma once

#include "engine/core/Vector.h"
#include "engine/ui/ScrollView.h"

namespace game {

class PageScrollView final : public velmar::ScrollView {
  VELMAR_OBJECT(PageScrollView, velmar::ScrollView)

 public:
  static void DeclareFields(velmar::FieldTable& t);

  velmar::Vector2 itemSize{420, 415.9f};
  velmar::Vector2 spacing{0, 0};
  /// Scale of an item at the viewport's centre.
  float maxScale = 1.1f;
  /// The scale falls to 1 at half this distance from the centre.
  int32_t scaleRange = 600;
  /// Speed factor of the slide to a boundary.
  float moveVelocity = 10;
  bool dragging = false;
  bool moving = false;
  velmar::Vector2 moveTarget{0, 0};
  velmar::Vector2 lastContentPos{0, 0};
  /// The content's movement at the last drag event; kept until the next drag.
  velmar::Vector2 moveDir{0, 0};

  /// Distance scrolled from the start along the axis.
  [[nodiscard]] float scrollOffset() const;
  /// The last drag moved toward later items.
  [[nodiscard]] bool scrollToTopLeft() const;
  void ScaleItems();

  void OnBeginDrag(velmar::PointerEventData& e) override;
  void OnDrag(velmar::PointerEventData& e) override;
  void OnEndDrag(velmar::PointerEventData& e) override;

 protected:
  void LateUpdate() override;

 private:
  [[nodiscard]] int curAxis() const noexcept { return horizontal ? 0 : 1; }
  [[nodiscard]] velmar::Vector2 contentPos() const;
};

}  // namespace game
