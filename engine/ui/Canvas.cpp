#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Screen.h"
#include "engine/render/Renderer.h"
#include "engine/scene/FieldRegistry.h"
#include "engine/scene/FieldTable.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/UIEnumNames.h"
#include "engine/ui/UIUpdates.h"

namespace velmar {

Canvas::~Canvas() {
  if (registered_) UIUpdates::RemoveCanvas(this);
}

void Canvas::OnEnable() {
  UIUpdates::AddCanvas(this);
  registered_ = true;
  UpdateDrivenFrame();
}

void Canvas::OnDisable() {
  UIUpdates::RemoveCanvas(this);
  registered_ = false;
}

Canvas* Canvas::Of(const Transform* t) {
  for (; t; t = t->parent()) {
    for (Component* c : t->sceneObject()->GetComponents(StaticType())) {
      if (static_cast<Canvas*>(c)->enabled()) return static_cast<Canvas*>(c);
    }
  }
  return nullptr;
}

const Canvas* Canvas::ParentCanvas() const {
  const Transform* t = transform();
  return t ? Of(t->parent()) : nullptr;
}

bool Canvas::isRootCanvas() const { return ParentCanvas() == nullptr; }

Canvas* Canvas::rootCanvas() {
  Canvas* c = this;
  while (const Canvas* p = c->ParentCanvas()) c = const_cast<Canvas*>(p);
  return c;
}

float Canvas::scaleFactor() const noexcept {
  const Canvas* c = this;
  while (const Canvas* p = c->ParentCanvas()) c = p;
  return c->scaleFactor_;
}

void Canvas::SetScaleFactor(float factor) {
  // A zero or negative factor would make the canvas infinitely large or mirrored.
  factor = std::max(factor, 0.0001f);
  if (factor == scaleFactor_) return;
  scaleFactor_ = factor;
  UpdateDrivenFrame();
}

void Canvas::SetRenderMode(RenderMode mode) {
  renderMode_ = mode;
  UpdateDrivenFrame();
}

void Canvas::SetWorldCamera(Camera* camera) {
  worldCamera_ = Ref<Camera>(camera);
  UpdateDrivenFrame();
}

void Canvas::SetPlaneDistance(float d) {
  planeDistance_ = d;
  UpdateDrivenFrame();
}

const Canvas* Canvas::SortingCanvas() const {
  const Canvas* c = this;
  while (!c->overrideSorting_) {
    const Canvas* p = c->ParentCanvas();
    if (!p) break;
    c = p;
  }
  return c;
}

int32_t Canvas::effectiveSortingOrder() const { return SortingCanvas()->sortingOrder_; }

int32_t Canvas::effectiveSortingLayerID() const { return SortingCanvas()->sortingLayer_; }

std::string Canvas::sortingLayerName() const { return SortingLayer::IDToName(sortingLayer_); }

void Canvas::SetSortingLayerName(const std::string& name) { sortingLayer_ = SortingLayer::NameToID(name); }

Camera* Canvas::eventCamera() const {
  switch (renderMode_) {
    case RenderMode::ScreenSpaceOverlay:
      return nullptr;
    case RenderMode::ScreenSpaceCamera:
      return worldCamera();
    case RenderMode::WorldSpace:
      return worldCamera() ? worldCamera() : Camera::main();
  }
  return nullptr;
}

void Canvas::UpdateDrivenFrame() {
  RectFrame* frame = rectFrame();
  if (!frame || !isActiveAndEnabled() || renderMode_ == RenderMode::WorldSpace || !isRootCanvas()) return;
  Camera* cam = renderMode_ == RenderMode::ScreenSpaceCamera ? worldCamera() : nullptr;
  const float scale = scaleFactor_;
  Rect pixels =
      cam ? cam->pixelRect() : Rect{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  // A root canvas is its own layout root: the anchors collapse onto its pivot and its size is the screen's.
  frame->SetAnchorMin(Vector2::zero());
  frame->SetAnchorMax(Vector2::zero());
  frame->SetPivot({0.5f, 0.5f});
  frame->SetSizeDelta(pixels.size() / scale);
  if (!cam) {
    frame->SetPosition({pixels.center().x, pixels.center().y, 0});
    frame->SetRotation(Quaternion::identity());
    frame->SetLocalScale({scale, scale, scale});
    return;
  }
  // Camera canvas: world units per pixel at the plane where the canvas sits.
  const float d = planeDistance_;
  const float viewHeight = cam->orthographic() ? 2.0f * cam->orthographicSize()
                                               : 2.0f * d * std::tan(cam->fieldOfView() * 0.5f * Mathf::Deg2Rad);
  const float unitsPerPixel = pixels.height > 0 ? viewHeight / pixels.height : 1.0f;
  const Transform* ct = cam->transform();
  // The canvas centre is the centre of the camera's view.
  frame->SetPosition(ct->position() + ct->forward() * d);
  frame->SetRotation(ct->rotation());
  const float s = scale * unitsPerPixel;
  frame->SetLocalScale({s, s, s});
}

// The scale factor is left out: a root screen-space canvas has it from its CanvasScaler (or 1), and a nested
// canvas uses its root's. The camera is a reference into the tree or the scene ({"id"} / {"path"}).
void Canvas::DeclareFields(FieldTable& t) {
  t.Add("renderMode", &Canvas::renderMode, &Canvas::SetRenderMode);
  t.Add("worldCamera", &Canvas::worldCamera, &Canvas::SetWorldCamera);
  t.Add("planeDistance", &Canvas::planeDistance, &Canvas::SetPlaneDistance);
  t.Add("sortingOrder", &Canvas::sortingOrder, &Canvas::SetSortingOrder);
  t.Add("sortingLayerID", &Canvas::sortingLayerID, &Canvas::SetSortingLayerID);
  t.Add("overrideSorting", &Canvas::overrideSorting, &Canvas::SetOverrideSorting);
  t.Add("pixelPerfect", &Canvas::pixelPerfect, &Canvas::SetPixelPerfect);
  t.Add("referencePixelsPerUnit", &Canvas::referencePixelsPerUnit, &Canvas::SetReferencePixelsPerUnit);
}


}  // namespace velmar
