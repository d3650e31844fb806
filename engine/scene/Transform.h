// Transform: position, rotation and scale of a scene object, and its place in
// the hierarchy. A transform owns its children (their scene objects); the
// parent pointer is borrowed.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Matrix4x4.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector.h"
#include "engine/scene/Component.h"

namespace velmar {

class SceneObject;

class Transform : public Component {
  VELMAR_OBJECT(Transform, Component)

 public:
  Transform();
  ~Transform() override;

  [[nodiscard]] Vector3 localPosition() const noexcept { return localPosition_; }
  void SetLocalPosition(Vector3 p) noexcept { localPosition_ = p; }
  [[nodiscard]] Quaternion localRotation() const noexcept { return localRotation_; }
  void SetLocalRotation(Quaternion q) noexcept { localRotation_ = q.normalized(); }
  [[nodiscard]] Vector3 localScale() const noexcept { return localScale_; }
  void SetLocalScale(Vector3 s) noexcept { localScale_ = s; }
  [[nodiscard]] Vector3 localEulerAngles() const noexcept { return localRotation_.eulerAngles(); }
  void SetLocalEulerAngles(Vector3 deg) noexcept { localRotation_ = Quaternion::Euler(deg); }

  /// World-space values, through every ancestor.
  [[nodiscard]] Vector3 position() const noexcept;
  void SetPosition(Vector3 world) noexcept;
  [[nodiscard]] Quaternion rotation() const noexcept;
  void SetRotation(Quaternion world) noexcept;
  [[nodiscard]] Vector3 eulerAngles() const noexcept { return rotation().eulerAngles(); }
  void SetEulerAngles(Vector3 deg) noexcept { SetRotation(Quaternion::Euler(deg)); }
  /// World scale, ignoring rotation skew (the product of the local scales).
  [[nodiscard]] Vector3 lossyScale() const noexcept;

  [[nodiscard]] Vector3 TransformPoint(Vector3 local) const noexcept;
  /// Local to world space as one matrix (the same mapping as TransformPoint).
  [[nodiscard]] Matrix4x4 localToWorldMatrix() const noexcept;
  [[nodiscard]] Vector3 InverseTransformPoint(Vector3 world) const noexcept;
  [[nodiscard]] Vector3 TransformDirection(Vector3 local) const noexcept { return rotation() * local; }
  [[nodiscard]] Vector3 forward() const noexcept { return rotation() * Vector3::forward(); }
  [[nodiscard]] Vector3 up() const noexcept { return rotation() * Vector3::up(); }
  [[nodiscard]] Vector3 right() const noexcept { return rotation() * Vector3::right(); }

  [[nodiscard]] Transform* parent() const noexcept { return parent_; }
  /// Moves this object under `newParent` (null: to the scene's root). With
  /// `worldPositionStays` the world position, rotation and scale are kept.
  /// Refuses (logs, returns false) to make an object its own ancestor.
  bool SetParent(Transform* newParent, bool worldPositionStays = true);
  [[nodiscard]] Transform* root() noexcept;

  [[nodiscard]] int32_t childCount() const noexcept { return static_cast<int32_t>(children_.size()); }
  /// The child at `index`, or null when out of range.
  [[nodiscard]] Transform* GetChild(int32_t index) const noexcept;
  [[nodiscard]] int32_t GetSiblingIndex() const noexcept;
  void SetSiblingIndex(int32_t index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  /// Finds a descendant by a slash-separated path of names ("a/b/c"), or null.
  [[nodiscard]] Transform* Find(std::string_view path) const;
  [[nodiscard]] bool IsChildOf(const Transform* ancestor) const noexcept;
  void DetachChildren();

 protected:
  /// Around a change of parent (SetParent): subclasses that keep layout relative to the parent (RectFrame)
  /// record it before and re-apply it after. Nothing else runs in between.
  virtual void OnBeforeParentChange() {}
  virtual void OnAfterParentChange(bool /*worldPositionStays*/) {}

 private:
  friend class SceneObject;
  Vector3 localPosition_{};
  Quaternion localRotation_{};
  Vector3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;             // borrowed: the parent owns us
  std::vector<Ref<SceneObject>> children_;  // in sibling order
};

}  // namespace velmar
