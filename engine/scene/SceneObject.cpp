#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <utility>

#include "engine/core/Log.h"
#include "engine/loop/Player.h"
#include "engine/loop/Time.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"

namespace velmar {

// Destroyed components drop their references to other objects only when the whole destruction they were
// part of is over: every OnDestroy of the tree has run by then, and may still have read its neighbours'
// fields. Main thread, as all destruction.
class ComponentReleasePass {
 public:
  ComponentReleasePass() { ++State().depth; }
  ~ComponentReleasePass() {
    Pending& p = State();
    if (p.depth > 1) {
      --p.depth;
      return;
    }
    // Still counted while draining: a release that drops an object's last reference runs its destructor,
    // and anything destroyed from there joins this pass.
    while (!p.pending.empty()) {
      std::vector<Ref<Component>> batch = std::move(p.pending);
      p.pending.clear();
      for (const Ref<Component>& c : batch) c->ReleaseReferences();
    }
    --p.depth;
  }
  ComponentReleasePass(const ComponentReleasePass&) = delete;
  ComponentReleasePass& operator=(const ComponentReleasePass&) = delete;

  /// Destroyed components whose references go when the outermost pass ends.
  static void Add(Ref<Component> c) { State().pending.push_back(std::move(c)); }

 private:
  struct Pending {
    int depth = 0;
    std::vector<Ref<Component>> pending;
  };
  static Pending& State() {
    static Pending pending;
    return pending;
  }
};

SceneObject::SceneObject() {
  SetName("SceneObject");
  Ref<Transform> t = MakeRef<Transform>();
  transform_ = t.Get();
  Attach(std::move(t));
}

SceneObject::~SceneObject() {
  // Components that outlive us (held by scripts) must not point back here.
  for (const Ref<Component>& c : components_) c->owner_ = nullptr;
}

Ref<SceneObject> SceneObject::Create(std::string name) {
  Ref<SceneObject> o = MakeRef<SceneObject>();
  o->SetName(std::move(name));
  Scene& scene = SceneManager::GetActiveScene();
  scene.AddRoot(o);
  o->SetScene(&scene);
  o->UpdateActiveInHierarchy(true);
  return o;
}

Ref<SceneObject> SceneObject::Create(std::string name, std::initializer_list<const Type*> components) {
  Ref<SceneObject> o = Create(std::move(name));
  for (const Type* t : components) o->AddComponent(*t);
  return o;
}

void SceneObject::SetScene(Scene* scene) {
  scene_ = scene;
  for (const Ref<SceneObject>& child : transform_->children_) child->SetScene(scene);
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active || IsDestroyed()) return;
  activeSelf_ = active;
  Transform* parent = transform_->parent_;
  bool parentActive = parent ? parent->sceneObject()->activeInHierarchy_ : scene_ != nullptr;
  UpdateActiveInHierarchy(parentActive);
}

void SceneObject::UpdateActiveInHierarchy(bool parentActive) {
  bool now = parentActive && activeSelf_ && scene_ != nullptr && !IsDestroyed();
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  // Handlers may add or remove components and children: walk copies.
  std::vector<Ref<Component>> comps = components_;
  for (const Ref<Component>& c : comps) {
    if (c->owner_ == this) c->OnActiveChanged();
  }
  std::vector<Ref<SceneObject>> children = transform_ ? transform_->children_ : std::vector<Ref<SceneObject>>{};
  for (const Ref<SceneObject>& child : children) {
    if (transform_ && child->transform_ && child->transform_->parent_ == transform_) {
      child->UpdateActiveInHierarchy(activeInHierarchy_);
    }
  }
}

void SceneObject::Attach(Ref<Component> c) {
  Component* raw = c.Get();
  raw->owner_ = this;
  components_.push_back(std::move(c));
  raw->OnAttached();
}

Component* SceneObject::AddComponent(const Type& type) {
  if (IsDestroyed()) {
    Log::Error("AddComponent on a destroyed scene object");
    return nullptr;
  }
  if (!type.IsComponent() || !type.CanCreate()) {
    Log::Error("AddComponent: '" + type.Name() + "' is not a component type that can be created");
    return nullptr;
  }
  if (type.IsOrDerivesFrom(Transform::StaticType())) {
    if (&type == &Transform::StaticType() || &transform_->GetType() != &Transform::StaticType()) {
      Log::Error("AddComponent: a scene object has exactly one Transform");
      return nullptr;
    }
    return ReplaceTransform(StaticRefCast<Transform>(type.Create()));
  }
  Ref<VelmarObject> made = type.Create();
  return AddComponent(StaticRefCast<Component>(made));
}

Transform* SceneObject::ReplaceTransform(Ref<Transform> t) {
  Transform& old = *transform_;
  t->localPosition_ = old.localPosition_;
  t->localRotation_ = old.localRotation_;
  t->localScale_ = old.localScale_;
  t->parent_ = std::exchange(old.parent_, nullptr);
  t->children_ = std::move(old.children_);
  old.children_.clear();
  for (const Ref<SceneObject>& child : t->children_) child->transform_->parent_ = t.Get();
  // The parent's child list and the scene hold this object, not its transform: nothing to re-link there.
  Ref<Component> previous = std::move(components_.front());
  t->owner_ = this;
  components_.front() = t;
  transform_ = t.Get();
  previous->MarkDestroyed();
  transform_->OnAttached();
  return transform_;
}

Component* SceneObject::AddComponent(Ref<Component> component) {
  assert(component.Get() && "AddComponent needs a component");
  assert(component->owner_ == nullptr && "a component belongs to one scene object");
  if (IsDestroyed() || component->IsDestroyed()) return nullptr;
  Component* raw = component.Get();
  Attach(std::move(component));
  return raw->IsDestroyed() ? nullptr : raw;
}

Component* SceneObject::GetComponent(const Type& type) const {
  for (const Ref<Component>& c : components_) {
    if (!c->IsDestroyed() && c->GetType().IsOrDerivesFrom(type)) return c.Get();
  }
  return nullptr;
}

std::vector<Component*> SceneObject::GetComponents(const Type& type) const {
  std::vector<Component*> out;
  for (const Ref<Component>& c : components_) {
    if (!c->IsDestroyed() && c->GetType().IsOrDerivesFrom(type)) out.push_back(c.Get());
  }
  return out;
}

namespace {

void CollectInChildren(const SceneObject& o, const Type& type, bool includeInactive, bool firstOnly,
                       std::vector<Component*>& out) {
  if (!includeInactive && !o.activeInHierarchy()) return;
  for (Component* c : o.GetComponents(type)) {
    out.push_back(c);
    if (firstOnly) return;
  }
  Transform* t = o.transform();
  for (int32_t i = 0; t && i < t->childCount(); ++i) {
    CollectInChildren(*t->GetChild(i)->sceneObject(), type, includeInactive, firstOnly, out);
    if (firstOnly && !out.empty()) return;
  }
}

}  // namespace

Component* SceneObject::GetComponentInChildren(const Type& type, bool includeInactive) const {
  std::vector<Component*> out;
  CollectInChildren(*this, type, includeInactive, true, out);
  return out.empty() ? nullptr : out.front();
}

std::vector<Component*> SceneObject::GetComponentsInChildren(const Type& type, bool includeInactive) const {
  std::vector<Component*> out;
  CollectInChildren(*this, type, includeInactive, false, out);
  return out;
}

Component* SceneObject::GetComponentInParent(const Type& type) const {
  for (Transform* t = transform_; t; t = t->parent()) {
    if (Component* c = t->sceneObject()->GetComponent(type)) return c;
  }
  return nullptr;
}

SceneObject* SceneObject::Find(std::string_view path) {
  if (path.empty()) return nullptr;
  bool fromRoot = path.front() == '/';
  if (fromRoot) path.remove_prefix(1);
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);

  auto matchFrom = [&](SceneObject& o) -> SceneObject* {
    if (!o.activeInHierarchy() || o.GetName() != first) return nullptr;
    if (rest.empty()) return &o;
    Transform* t = o.transform()->Find(rest);
    return t && t->sceneObject()->activeInHierarchy() ? t->sceneObject() : nullptr;
  };
  // Depth-first search of every active object when the path is not rooted.
  std::function<SceneObject*(SceneObject&)> search = [&](SceneObject& o) -> SceneObject* {
    if (!o.activeInHierarchy()) return nullptr;
    if (SceneObject* hit = matchFrom(o)) return hit;
    for (int32_t i = 0; i < o.transform()->childCount(); ++i) {
      if (SceneObject* hit = search(*o.transform()->GetChild(i)->sceneObject())) return hit;
    }
    return nullptr;
  };
  for (Scene* scene : {&SceneManager::GetActiveScene(), &SceneManager::DontDestroyOnLoadScene()}) {
    std::vector<Ref<SceneObject>> roots = scene->rootObjects();
    for (const Ref<SceneObject>& root : roots) {
      if (SceneObject* hit = fromRoot ? matchFrom(*root) : search(*root)) return hit;
    }
  }
  return nullptr;
}

void SceneObject::PlaceInScene(Scene& scene) {
  if (IsDestroyed() || scene_ || transform_->parent_) return;
  scene.AddRoot(Ref<SceneObject>(this));
  SetScene(&scene);
  UpdateActiveInHierarchy(true);
}

void SceneObject::DontDestroyOnLoad() {
  if (IsDestroyed()) return;
  if (transform_->parent_) transform_->SetParent(nullptr, true);
  Scene& target = SceneManager::DontDestroyOnLoadScene();
  if (scene_ == &target) return;
  Ref<SceneObject> self(this);
  if (scene_) scene_->RemoveRoot(this);
  target.AddRoot(self);
  SetScene(&target);
}

void SceneObject::Destroy(VelmarObject* obj, float delay) {
  if (VelmarObject::IsNull(obj)) return;
  Player::QueueDestroy(obj, static_cast<double>(Time::time()) + std::max(0.0f, delay));
}

void SceneObject::DestroyImmediate(VelmarObject* obj) {
  if (VelmarObject::IsNull(obj)) return;
  Ref<VelmarObject> hold(obj);
  obj->DestroyInternal();
}

void SceneObject::DestroyInternal() { DestroyNow(); }

void SceneObject::DestroyNow() {
  if (destroying_ || IsDestroyed()) return;
  destroying_ = true;
  Ref<SceneObject> self(this);  // detaching below may drop the last owner
  ComponentReleasePass releaseAfter;

  // Behaviours see OnDisable/OnDestroy parent first, then the children.
  std::vector<Ref<Component>> comps = components_;
  for (const Ref<Component>& c : comps) {
    if (c->owner_ == this) c->OnBeforeDestroy();
  }
  std::vector<Ref<SceneObject>> children = transform_->children_;
  for (const Ref<SceneObject>& child : children) child->DestroyNow();

  if (Transform* parent = transform_->parent_) {
    std::erase_if(parent->children_, [this](const Ref<SceneObject>& c) { return c.Get() == this; });
    transform_->parent_ = nullptr;
  } else if (scene_) {
    scene_->RemoveRoot(this);
  }
  activeInHierarchy_ = false;
  scene_ = nullptr;
  std::vector<Ref<Component>> all = std::move(components_);
  components_.clear();
  for (const Ref<Component>& c : all) c->MarkDestroyed();
  for (const Ref<Component>& c : all) ComponentReleasePass::Add(c);
  transform_ = nullptr;
  MarkDestroyed();
}

void SceneObject::DestroyComponent(Component& c) {
  if (&c == transform_ && !destroying_) {
    Log::Error("Destroying the Transform of '" + GetName() + "' is not allowed; destroy the scene object instead");
    return;
  }
  Ref<Component> hold(&c);
  ComponentReleasePass releaseAfter;
  c.OnBeforeDestroy();
  std::erase_if(components_, [&c](const Ref<Component>& x) { return x.Get() == &c; });
  c.MarkDestroyed();
  ComponentReleasePass::Add(hold);
}

}  // namespace velmar
