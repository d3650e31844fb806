#include "engine/scene/Transform.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"

namespace velmar {

Transform::Transform() = default;
Transform::~Transform() = default;

namespace {

float SafeDiv(float a, float b) noexcept { return b == 0.0f ? 0.0f : a / b; }

}  // namespace

Vector3 Transform::position() const noexcept {
  return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 world) noexcept {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
}

Quaternion Transform::rotation() const noexcept {
  return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(Quaternion world) noexcept {
  localRotation_ = (parent_ ? Quaternion::Inverse(parent_->rotation()) * world : world).normalized();
}

Vector3 Transform::lossyScale() const noexcept {
  return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

Vector3 Transform::TransformPoint(Vector3 local) const noexcept {
  Vector3 p = localRotation_ * Vector3::Scale(localScale_, local) + localPosition_;
  return parent_ ? parent_->TransformPoint(p) : p;
}

Matrix4x4 Transform::localToWorldMatrix() const noexcept {
  const Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
  return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const noexcept {
  Vector3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
  Vector3 r = Quaternion::Inverse(localRotation_) * (p - localPosition_);
  return {SafeDiv(r.x, localScale_.x), SafeDiv(r.y, localScale_.y), SafeDiv(r.z, localScale_.z)};
}

Transform* Transform::root() noexcept {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

bool Transform::IsChildOf(const Transform* ancestor) const noexcept {
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == ancestor) return true;
  }
  return false;
}

bool Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  SceneObject* self = sceneObject();
  if (!self || IsDestroyed()) return false;
  if (newParent == parent_) return true;
  if (newParent && (VelmarObject::IsNull(newParent) || newParent->IsChildOf(this))) {
    Log::Error("SetParent: '" + self->GetName() + "' cannot become a child of itself or of its descendant");
    return false;
  }
  Vector3 worldPos = position();
  Quaternion worldRot = rotation();
  Vector3 worldScale = lossyScale();

  Ref<SceneObject> keep(self);
  OnBeforeParentChange();
  Scene* scene = self->scene();
  if (parent_) {
    std::erase_if(parent_->children_, [self](const Ref<SceneObject>& c) { return c.Get() == self; });
  } else if (scene) {
    scene->RemoveRoot(self);
  }
  parent_ = newParent;
  if (newParent) {
    newParent->children_.push_back(keep);
    self->SetScene(newParent->sceneObject()->scene());
  } else {
    if (!scene) scene = &SceneManager::GetActiveScene();
    scene->AddRoot(keep);
    self->SetScene(scene);
  }
  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    Vector3 ps = newParent ? newParent->lossyScale() : Vector3::one();
    localScale_ = {SafeDiv(worldScale.x, ps.x), SafeDiv(worldScale.y, ps.y), SafeDiv(worldScale.z, ps.z)};
  }
  OnAfterParentChange(worldPositionStays);
  bool parentActive = newParent ? newParent->sceneObject()->activeInHierarchy() : self->scene() != nullptr;
  self->UpdateActiveInHierarchy(parentActive);
  return true;
}

Transform* Transform::GetChild(int32_t index) const noexcept {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)]->transform();
}

int32_t Transform::GetSiblingIndex() const noexcept {
  SceneObject* self = sceneObject();
  if (!self) return 0;
  const std::vector<Ref<SceneObject>>* list = parent_ ? &parent_->children_ : nullptr;
  if (!list && self->scene()) list = &self->scene()->rootObjects();
  if (!list) return 0;
  for (size_t i = 0; i < list->size(); ++i) {
    if ((*list)[i].Get() == self) return static_cast<int32_t>(i);
  }
  return 0;
}

namespace {

void MoveTo(std::vector<Ref<SceneObject>>& list, SceneObject* self, int32_t index) {
  auto it = std::find_if(list.begin(), list.end(), [self](const Ref<SceneObject>& c) { return c.Get() == self; });
  if (it == list.end()) return;
  Ref<SceneObject> keep = std::move(*it);
  list.erase(it);
  size_t at = static_cast<size_t>(std::clamp<int32_t>(index, 0, static_cast<int32_t>(list.size())));
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), std::move(keep));
}

}  // namespace

void Transform::SetSiblingIndex(int32_t index) {
  SceneObject* self = sceneObject();
  if (!self) return;
  if (parent_) {
    MoveTo(parent_->children_, self, index);
  } else if (self->scene()) {
    MoveTo(self->scene()->roots_, self, index);
  }
}

void Transform::SetAsLastSibling() { SetSiblingIndex(INT32_MAX); }

Transform* Transform::Find(std::string_view path) const {
  const Transform* t = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view name = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (name.empty()) continue;  // tolerate "a//b" and a trailing slash
    const Transform* next = nullptr;
    for (const Ref<SceneObject>& c : t->children_) {
      if (c->GetName() == name) {
        next = c->transform();
        break;
      }
    }
    if (!next) return nullptr;
    t = next;
  }
  return const_cast<Transform*>(t);
}

void Transform::DetachChildren() {
  std::vector<Ref<SceneObject>> children = children_;
  for (const Ref<SceneObject>& c : children) c->transform()->SetParent(nullptr, true);
}

}  // namespace velmar
