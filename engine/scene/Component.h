// Component: a piece of behaviour or data attached to one SceneObject. The
// scene object owns its components; a component only points back at it.
#pragma once

#include <vector>

#include "engine/core/Type.h"
#include "engine/core/VelmarObject.h"

namespace velmar {

class SceneObject;
class Transform;

class Component : public VelmarObject {
  VELMAR_OBJECT(Component, VelmarObject)

 public:
  /// The scene object this component is attached to; null once it was destroyed.
  [[nodiscard]] SceneObject* sceneObject() const noexcept { return owner_; }
  /// The transform of the scene object; null once destroyed.
  [[nodiscard]] Transform* transform() const noexcept;

  /// Same as SceneObject::GetComponent on the owner (null when detached).
  [[nodiscard]] Component* GetComponent(const Type& type) const;
  template <typename T>
  [[nodiscard]] T* GetComponent() const {
    return static_cast<T*>(GetComponent(T::StaticType()));
  }

 protected:
  friend class SceneObject;
  friend class ComponentReleasePass;
  /// Called once, right after the component was attached to its owner.
  virtual void OnAttached() {}
  /// Called when the owner's active-in-hierarchy state changes or the
  /// component is about to be destroyed; behaviours drive their life cycle from here.
  virtual void OnActiveChanged() {}
  /// Called by the owner while it destroys its components, before they are marked destroyed.
  virtual void OnBeforeDestroy() {}
  void OnDestroyed() override;
  void DestroyInternal() override;
  /// Drops the references to other engine objects this destroyed component holds, once the destruction it
  /// was part of is over: its serialized reference fields, and what a subclass keeps besides (override,
  /// then call the base). Components point at one another freely (a group and its toggles, a button and
  /// its graphic); with counted references such a ring would otherwise outlive its scene.
  virtual void ReleaseReferences();

 private:
  SceneObject* owner_ = nullptr;  // borrowed: the owner outlives its attached components
};

}  // namespace velmar
