// RectFrame: the transform of a UI element. Besides position, rotation and scale it holds a rectangle laid
// out relative to the parent's rectangle: anchors (fractions of the parent's rectangle) where the element's
// corners are pinned, the pivot (fraction of the element's own rectangle) it is placed and rotated about,
// the size difference to the anchored area (sizeDelta) and the pivot's offset from the anchor reference
// point (anchoredPosition). Under a parent that is not a RectFrame the parent's rectangle is a point at its
// origin. Units are those of the parent's local space (canvas units under a canvas).
//
// The local position stays the truth for the world transform; anchoredPosition is read from it. Changing
// anchors, pivot or size, or the parent, keeps anchoredPosition of this element and of every RectFrame below
// it, so children stay where their layout puts them.
//
// In templates a RectFrame is placed by "anchoredPosition" ([x, y], or [x, y, depth]) after "anchorMin",
// "anchorMax", "pivot" and "sizeDelta"; the plain transform's "localPosition" is not one of its fields.
#pragma once

#include <array>
#include <vector>

#include "engine/core/Rect.h"
#include "engine/core/Vector.h"
#include "engine/scene/SceneObject.h"  // Transform.h needs it complete: a transform owns its children
#include "engine/scene/Transform.h"

namespace velmar {

class FieldTable;

class RectFrame : public Transform {
  VELMAR_OBJECT(RectFrame, Transform)

 public:
  /// The fields templates and Instantiate read and copy (FieldRegistry).
  static void DeclareFields(FieldTable& t);
  enum class Axis { Horizontal = 0, Vertical = 1 };
  enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

  /// `t` as a RectFrame, or null when it is a plain Transform (or null).
  [[nodiscard]] static RectFrame* Of(Transform* t) noexcept;
  [[nodiscard]] static const RectFrame* Of(const Transform* t) noexcept;

  [[nodiscard]] Vector2 anchorMin() const noexcept { return anchorMin_; }
  void SetAnchorMin(Vector2 v);
  [[nodiscard]] Vector2 anchorMax() const noexcept { return anchorMax_; }
  void SetAnchorMax(Vector2 v);
  [[nodiscard]] Vector2 pivot() const noexcept { return pivot_; }
  /// Moves the rectangle around the pivot point, which stays where it is.
  void SetPivot(Vector2 v);
  [[nodiscard]] Vector2 sizeDelta() const noexcept { return sizeDelta_; }
  void SetSizeDelta(Vector2 v);

  /// The pivot's position relative to the anchor reference point.
  [[nodiscard]] Vector2 anchoredPosition() const noexcept;
  void SetAnchoredPosition(Vector2 v);
  [[nodiscard]] Vector3 anchoredPosition3D() const noexcept;
  void SetAnchoredPosition3D(Vector3 v);
  /// Lower-left corner relative to the lower-left anchor, upper-right corner relative to the upper-right one.
  [[nodiscard]] Vector2 offsetMin() const noexcept;
  void SetOffsetMin(Vector2 v);
  [[nodiscard]] Vector2 offsetMax() const noexcept;
  void SetOffsetMax(Vector2 v);

  /// The element's rectangle in its own local space (the pivot at the origin).
  [[nodiscard]] Rect rect() const noexcept;
  /// The parent's rectangle in the parent's local space; an empty rect at the origin without a RectFrame parent.
  [[nodiscard]] Rect parentRect() const noexcept;

  /// Corners in local space: bottom-left, top-left, top-right, bottom-right.
  [[nodiscard]] std::array<Vector3, 4> GetLocalCorners() const noexcept;
  /// The same corners in world space.
  [[nodiscard]] std::array<Vector3, 4> GetWorldCorners() const noexcept;

  /// Makes the element `size` long along `axis`, whatever its anchors are.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  /// Pins the element to one edge of the parent, `inset` away from it and `size` long across that axis.
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

 protected:
  void OnBeforeParentChange() override;
  void OnAfterParentChange(bool worldPositionStays) override;

 private:
  struct Saved {
    RectFrame* frame;
    Vector2 anchoredPosition;
  };
  /// Point of the parent's rectangle the anchored position counts from.
  [[nodiscard]] Vector2 AnchorReference(Rect parent) const noexcept;
  [[nodiscard]] Rect RectIn(Rect parent) const noexcept;
  /// This frame and every RectFrame below it (through RectFrames only), parents first.
  void Capture(std::vector<Saved>& out);
  static void Restore(const std::vector<Saved>& saved, size_t from = 0);
  template <typename Change>
  void ChangeLayout(Change change);

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 sizeDelta_{100.0f, 100.0f};
  std::vector<Saved> parentChange_;  // filled only between OnBeforeParentChange and OnAfterParentChange
};

}  // namespace velmar
