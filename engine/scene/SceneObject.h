// SceneObject: a named node of the scene graph. It owns its components (the
// first is always its Transform) and, through the transform, its children.
// A root object is owned by its scene. Lives until destroyed (Destroy at the
// end of the frame, or DestroyImmediate), not until the last reference drops.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Type.h"
#include "engine/core/VelmarObject.h"
#include "engine/scene/Component.h"

namespace velmar {

class Transform;
class Scene;

class SceneObject final : public VelmarObject {
  VELMAR_OBJECT(SceneObject, VelmarObject)

 public:
  SceneObject();
  ~SceneObject() override;

  /// Creates an active object named `name` at the root of the active scene.
  static Ref<SceneObject> Create(std::string name = "SceneObject");
  /// Creates it and adds components of the given types (each must be a component type).
  static Ref<SceneObject> Create(std::string name, std::initializer_list<const Type*> components);

  [[nodiscard]] Transform* transform() const noexcept { return transform_; }
  [[nodiscard]] Scene* scene() const noexcept { return scene_; }

  [[nodiscard]] bool activeSelf() const noexcept { return activeSelf_; }
  /// Active itself and every ancestor active.
  [[nodiscard]] bool activeInHierarchy() const noexcept { return activeInHierarchy_; }
  void SetActive(bool active);

  [[nodiscard]] int32_t layer() const noexcept { return layer_; }
  void SetLayer(int32_t layer) noexcept { layer_ = layer; }
  [[nodiscard]] const std::string& tag() const noexcept { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }

  /// Adds a new component of `type`. Null (with an error logged) when `type` is
  /// not a component type or cannot be created, or when the object is destroyed.
  /// A subclass of Transform (the UI's RectFrame) replaces the plain Transform:
  /// position, rotation, scale, parent and children carry over, the old one is
  /// destroyed and the new one is returned. An object whose transform is already
  /// such a subclass refuses another one.
  Component* AddComponent(const Type& type);
  template <typename T>
  T* AddComponent() {
    return static_cast<T*>(AddComponent(T::StaticType()));
  }
  /// Attaches a component made by the caller (e.g. a host component with constructor arguments).
  Component* AddComponent(Ref<Component> component);

  /// The first component that is or derives from `type`, or null.
  [[nodiscard]] Component* GetComponent(const Type& type) const;
  template <typename T>
  [[nodiscard]] T* GetComponent() const {
    return static_cast<T*>(GetComponent(T::StaticType()));
  }
  [[nodiscard]] std::vector<Component*> GetComponents(const Type& type) const;
  /// Depth-first over this object and its descendants, skipping inactive ones unless asked.
  [[nodiscard]] Component* GetComponentInChildren(const Type& type, bool includeInactive = false) const;
  [[nodiscard]] std::vector<Component*> GetComponentsInChildren(const Type& type, bool includeInactive = false) const;
  /// This object first, then its ancestors.
  [[nodiscard]] Component* GetComponentInParent(const Type& type) const;
  [[nodiscard]] const std::vector<Ref<Component>>& components() const noexcept { return components_; }

  /// Finds an object by path: "/a/b" from the roots of the loaded scenes, or
  /// "a/b" searched from every root. Only active objects are found.
  static SceneObject* Find(std::string_view path);

  /// Puts an object that belongs to no scene and has no parent (a tree the
  /// template layer built with MakeRef<SceneObject>) at the root of `scene`;
  /// its behaviours wake as it becomes active. Objects in a scene or under a
  /// parent are left where they are.
  void PlaceInScene(Scene& scene);

  /// Keeps this root object (moved to the root when it has a parent) across scene loads.
  void DontDestroyOnLoad();

  /// Destroys the object at the end of this frame (after `delay` seconds of game time when > 0).
  static void Destroy(VelmarObject* obj, float delay = 0.0f);
  /// Destroys now: OnDisable and OnDestroy run, children go too.
  static void DestroyImmediate(VelmarObject* obj);

 private:
  friend class Transform;
  friend class Scene;
  friend class SceneManager;
  friend class Component;

  void DestroyInternal() override;
  void DestroyNow();
  void DestroyComponent(Component& c);
  void UpdateActiveInHierarchy(bool parentActive);
  void Attach(Ref<Component> c);
  Transform* ReplaceTransform(Ref<Transform> t);
  void SetScene(Scene* scene);

  Transform* transform_ = nullptr;  // components_[0]
  Scene* scene_ = nullptr;          // borrowed: scenes outlive their objects
  std::vector<Ref<Component>> components_;
  std::string tag_ = "Untagged";
  int32_t layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // true once placed in a scene with active ancestors
  bool destroying_ = false;
};

}  // namespace velmar
