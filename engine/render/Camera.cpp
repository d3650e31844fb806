/*
 * Converts points between world, viewport and screen space, builds the view and projection
 * matrices, and keeps a static list of attached cameras. World points go through camera space and
 * viewport to pixels, and screen points take the same steps backwards, all resting on pixelRect()
 * and HalfExtentsAt(). Sizes are read from the target texture or the Screen at each call, so a
 * resize needs no update here. The list holds raw pointers, and registered_ tells whether this
 * camera is in it.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include "engine/assets/RenderTexture.h"
#include "engine/input/Screen.h"
#include "engine/scene/FieldRegistry.h"
#include "engine/scene/FieldTable.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace velmar {

// A destroyed texture counts as none, so sizes and drawing fall back to the screen.
RenderTexture* Camera::targetTexture() const noexcept { return target_.IsAlive() ? target_.Get() : nullptr; }

void Camera::SetTargetTexture(Ref<RenderTexture> t) { target_ = std::move(t); }

int32_t Camera::targetWidth() const noexcept {
  const RenderTexture* t = targetTexture();
  return t ? t->width() : Screen::width();
}

int32_t Camera::targetHeight() const noexcept {
  const RenderTexture* t = targetTexture();
  return t ? t->height() : Screen::height();
}

namespace {

// Every attached camera (a handful), so that a frame need not walk the scene to find them.
std::vector<Camera*>& Attached() {
  static std::vector<Camera*> list;
  return list;
}

}  // namespace

Camera::~Camera() {
  // Catches a camera deleted while still listed; after OnBeforeDestroy the flag is already false.
  if (registered_) std::erase(Attached(), this);
}

void Camera::OnAttached() {
  Behaviour::OnAttached();
  if (!registered_) Attached().push_back(this);
  registered_ = true;
}

void Camera::OnBeforeDestroy() {
  if (registered_) std::erase(Attached(), this);
  registered_ = false;
  Behaviour::OnBeforeDestroy();
}

// Returns a copy, so callers may sort or filter it, and a camera attached meanwhile does not
// disturb their loop.
std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  for (Camera* cam : Attached()) {
    if (cam->isActiveAndEnabled() && !cam->IsDestroyed()) out.push_back(cam);
  }
  return out;
}

Rect Camera::pixelRect() const noexcept {
  const float w = static_cast<float>(targetWidth()), h = static_cast<float>(targetHeight());
  // A rect of {0.5, 0, 0.5, 1} on a 1920 × 1080 target gives {960, 0, 960, 1080}. Nothing is
  // clamped to the target here.
  return {rect_.x * w, rect_.y * h, rect_.width * w, rect_.height * h};
}

int32_t Camera::pixelWidth() const noexcept { return static_cast<int32_t>(std::lround(pixelRect().width)); }
int32_t Camera::pixelHeight() const noexcept { return static_cast<int32_t>(std::lround(pixelRect().height)); }

float Camera::aspect() const noexcept {
  Rect r = pixelRect();
  // The fallback keeps an empty rect from putting a division by zero into the projection.
  return r.height > 0 && r.width > 0 ? r.width / r.height : 1.0f;
}

Vector3 Camera::ToCameraSpace(Vector3 world) const noexcept {
  const Transform* t = transform();
  if (!t) return world;
  // The camera's own scale does not zoom the view.
  return Quaternion::Inverse(t->rotation()) * (world - t->position());
}

Vector3 Camera::FromCameraSpace(Vector3 local) const noexcept {
  const Transform* t = transform();
  if (!t) return local;
  // Rotates first and then moves, the reverse of ToCameraSpace's order.
  return t->rotation() * local + t->position();
}

Vector2 Camera::HalfExtentsAt(float z) const noexcept {
  // Perspective extents grow with z: 60 degrees at z = 10 gives a half height of 10 × tan 30° ≈
  // 5.77. Orthographic extents ignore z.
  const float halfH = orthographic_ ? orthographicSize_ : z * std::tan(fieldOfView_ * 0.5f * Mathf::Deg2Rad);
  return {halfH * aspect(), halfH};
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const noexcept {
  Vector3 c = ToCameraSpace(world);
  // A point on the camera plane of a perspective camera has no projection; keep it finite.
  const float z = orthographic_ || std::fabs(c.z) > 1e-7f ? c.z : 1e-7f;
  // Dividing by |z| and multiplying by the sign equals dividing by z, so points behind a
  // perspective camera come out mirrored. ViewportToWorldPoint uses the signed z and undoes this.
  Vector2 half = HalfExtentsAt(orthographic_ ? 1.0f : std::fabs(z));
  const float sign = orthographic_ || z > 0 ? 1.0f : -1.0f;
  const float vx = half.x == 0 ? 0.5f : 0.5f + 0.5f * sign * c.x / half.x;
  // With an orthographic size of 5, a point 2.5 above the axis lands at 0.5 + 0.5 × 2.5 / 5 =
  // 0.75. A zero extent gives the centre.
  const float vy = half.y == 0 ? 0.5f : 0.5f + 0.5f * sign * c.y / half.y;
  return {vx, vy, c.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const noexcept {
  Vector2 half = HalfExtentsAt(viewport.z);
  return FromCameraSpace({(viewport.x - 0.5f) * 2.0f * half.x, (viewport.y - 0.5f) * 2.0f * half.y, viewport.z});
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const noexcept {
  Rect r = pixelRect();
  return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const noexcept {
  Rect r = pixelRect();
  // An empty pixel rect gives 0 instead of dividing by zero.
  return {r.width == 0 ? 0 : (screen.x - r.x) / r.width, r.height == 0 ? 0 : (screen.y - r.y) / r.height, screen.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const noexcept {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const noexcept {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ScreenPointToRay(Vector3 screen) const noexcept {
  // The near distance replaces the caller's z. In perspective it must not be 0, or the point would
  // coincide with the eye and leave no direction.
  Vector3 onNear = ScreenToWorldPoint({screen.x, screen.y, near_});
  if (orthographic_) return Ray(onNear, transform() ? transform()->forward() : Vector3::forward());
  Vector3 eye = transform() ? transform()->position() : Vector3::zero();
  return Ray(onNear, onNear - eye);
}

Matrix4x4 Camera::worldToCameraMatrix() const noexcept {
  const Transform* t = transform();
  // Unit scale matches ToCameraSpace, so drawing and picking agree on a scaled camera.
  Matrix4x4 view = t ? Matrix4x4::TRS(t->position(), t->rotation(), Vector3::one()).inverse() : Matrix4x4::identity();
  // Our camera looks along +z; the OpenGL-style projection expects the view along -z.
  return Matrix4x4::Scale({1, 1, -1}) * view;
}

Matrix4x4 Camera::projectionMatrix() const noexcept {
  if (orthographic_) {
    Vector2 half = HalfExtentsAt(1.0f);
    return Matrix4x4::Ortho(-half.x, half.x, -half.y, half.y, near_, far_);
  }
  return Matrix4x4::Perspective(fieldOfView_, aspect(), near_, far_);
}

Camera* Camera::main() {
  // The active scene is searched first, so its main camera wins over one that persists between
  // scenes.
  for (Scene* scene : {&SceneManager::GetActiveScene(), &SceneManager::DontDestroyOnLoadScene()}) {
    std::vector<Ref<SceneObject>> roots = scene->rootObjects();
    for (const Ref<SceneObject>& root : roots) {
      for (Component* c : root->GetComponentsInChildren(StaticType())) {
        auto* cam = static_cast<Camera*>(c);
        if (cam->enabled() && cam->sceneObject()->tag() == "MainCamera") return cam;
      }
    }
  }
  return nullptr;
}

// Each name maps to a getter and setter pair, and data that refers to a field by name depends on
// these strings staying unchanged.
void Camera::DeclareFields(FieldTable& t) {
  t.Add("orthographic", &Camera::orthographic, &Camera::SetOrthographic);
  t.Add("orthographicSize", &Camera::orthographicSize, &Camera::SetOrthographicSize);
  t.Add("fieldOfView", &Camera::fieldOfView, &Camera::SetFieldOfView);
  t.Add("nearClipPlane", &Camera::nearClipPlane, &Camera::SetNearClipPlane);
  t.Add("farClipPlane", &Camera::farClipPlane, &Camera::SetFarClipPlane);
  t.Add("depth", &Camera::depth, &Camera::SetDepth);
  t.Add("backgroundColor", &Camera::backgroundColor, &Camera::SetBackgroundColor);
  t.Add("cullingMask", &Camera::cullingMask, &Camera::SetCullingMask);
  t.Add("rect", &Camera::rect, &Camera::SetRect);
  t.Add("clearFlags", &Camera::clearFlags, &Camera::SetClearFlags);
}

}  // namespace velmar
