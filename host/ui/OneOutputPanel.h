// OneOutputPanel: one text panel of the debug console — a scroll view's content holding one UI text
// element per log chunk, stacked top to bottom. Text changes debounce the layout rebuild and the scroll
// to the bottom through delayed calls on the panel's object, so a burst of lines costs one of each.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/RectFrame.h"
#include "engine/ui/Text.h"

namespace velmar {
class ScrollView;
}

namespace game {

class OneOutputPanel {
 public:
  /// Delayed-call keys on the panel's object.
  static constexpr std::string_view refreshkey = "setcontent";
  static constexpr std::string_view scrollkey = "scrollbottom";
  /// Seconds from the last change to the rebuild and to the scroll.
  static constexpr float kRefreshDelay = 0.05f;
  static constexpr float kScrollDelay = 0.1f;

  /// `go` is the panel: its child "text" is the first text element.
  explicit OneOutputPanel(velmar::SceneObject* go);

  velmar::Ref<velmar::SceneObject> go;
  velmar::Ref<velmar::RectFrame> rect;
  /// The child "text", then its clones, one per chunk.
  std::vector<velmar::Ref<velmar::Text>> texts;

  /// Hand scrolling on or off: the first image on the panel or above it takes part in hit tests exactly then.
  void SetCanDrag(bool b);
  /// Puts `msg` into text element `index` (one past the last clones the last one), then schedules the
  /// layout rebuild and, with `autoScrollBottom`, the scroll to the bottom (a pending one is dropped).
  void SetContent(int32_t index, const std::string& msg, bool autoScrollBottom);
  /// The scroll view above the panel shows the panel's bottom.
  void ScrollBottom();
  /// The delayed rebuild: the texts stacked by their heights, the panel as tall as all of them.
  void RebuildLayout();
  /// The scroll view above the panel, or null.
  [[nodiscard]] velmar::ScrollView* scrollView() const;
};

}  // namespace game
