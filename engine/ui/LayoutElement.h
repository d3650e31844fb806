// LayoutElement: sizes a UI element asks a layout group for, overriding what its graphics would report.
// A negative value means "not set". There are no layout groups yet; the values are kept for templates,
// scripts and the layout system to come, and a change marks the element's layout dirty.
#pragma once

#include "engine/ui/UIBehaviour.h"

namespace velmar {

class FieldTable;

class LayoutElement : public UIBehaviour {
  VELMAR_OBJECT(LayoutElement, UIBehaviour)

 public:
  /// The fields templates and Instantiate read and copy (FieldRegistry).
  static void DeclareFields(FieldTable& t);
  /// Left out of its parent's layout altogether.
  [[nodiscard]] bool ignoreLayout() const noexcept { return ignoreLayout_; }
  void SetIgnoreLayout(bool on);
  [[nodiscard]] float minWidth() const noexcept { return minWidth_; }
  void SetMinWidth(float v);
  [[nodiscard]] float minHeight() const noexcept { return minHeight_; }
  void SetMinHeight(float v);
  [[nodiscard]] float preferredWidth() const noexcept { return preferredWidth_; }
  void SetPreferredWidth(float v);
  [[nodiscard]] float preferredHeight() const noexcept { return preferredHeight_; }
  void SetPreferredHeight(float v);
  /// Share of the extra space, relative to the siblings' flexible sizes.
  [[nodiscard]] float flexibleWidth() const noexcept { return flexibleWidth_; }
  void SetFlexibleWidth(float v);
  [[nodiscard]] float flexibleHeight() const noexcept { return flexibleHeight_; }
  void SetFlexibleHeight(float v);
  /// When several components report sizes, the highest priority wins.
  [[nodiscard]] int32_t layoutPriority() const noexcept { return layoutPriority_; }
  void SetLayoutPriority(int32_t p);

 protected:
  [[nodiscard]] bool RequiresRectFrame() const noexcept override { return true; }

 private:
  void SetDirty();
  void Set(float& field, float v);

  bool ignoreLayout_ = false;
  float minWidth_ = -1, minHeight_ = -1;
  float preferredWidth_ = -1, preferredHeight_ = -1;
  float flexibleWidth_ = -1, flexibleHeight_ = -1;
  int32_t layoutPriority_ = 1;
};

}  // namespace velmar
