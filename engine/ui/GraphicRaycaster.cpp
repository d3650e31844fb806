#include "engine/ui/GraphicRaycaster.h"

#include <algorithm>

#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectFrameUtility.h"
#include "engine/ui/UIUpdates.h"

namespace velmar {

namespace {

struct Candidate {
  RaycastResult result;
  bool overlay = false;
  float cameraDepth = 0;
  std::vector<int32_t> path;  // scene, then sibling index of each ancestor from the root down
};

std::vector<int32_t> HierarchyPath(const SceneObject& o) {
  std::vector<int32_t> path;
  for (const Transform* t = o.transform(); t; t = t->parent()) path.push_back(t->GetSiblingIndex());
  path.push_back(o.scene() == &SceneManager::DontDestroyOnLoadScene() ? 1 : 0);
  std::reverse(path.begin(), path.end());
  return path;
}

// True when `a` is drawn in front of `b`.
bool InFront(const Candidate& a, const Candidate& b) {
  if (a.overlay != b.overlay) return a.overlay;
  if (!a.overlay && a.cameraDepth != b.cameraDepth) return a.cameraDepth > b.cameraDepth;
  if (a.result.sortingLayer != b.result.sortingLayer) return a.result.sortingLayer > b.result.sortingLayer;
  if (a.result.sortingOrder != b.result.sortingOrder) return a.result.sortingOrder > b.result.sortingOrder;
  // Depth-first drawing order: a descendant (longer path with the same prefix) and a later sibling come later.
  return std::lexicographical_compare(b.path.begin(), b.path.end(), a.path.begin(), a.path.end());
}

}  // namespace

bool GraphicRaycaster::CanvasReceivesHits(const Canvas& canvas) {
  // Raycasters sit on canvas objects: the first object up from the canvas that carries one decides.
  for (const Transform* t = canvas.transform(); t; t = t->parent()) {
    bool any = false;
    for (Component* r : t->sceneObject()->GetComponents(GraphicRaycaster::StaticType())) {
      if (static_cast<GraphicRaycaster*>(r)->isActiveAndEnabled()) return true;
      any = true;
    }
    if (any) return false;
  }
  return true;
}

std::vector<RaycastResult> GraphicRaycaster::RaycastAll(Vector2 screenPoint) {
  std::vector<Candidate> hits;
  // Handlers of earlier hits cannot run in between, but copy anyway: Raycast filters are user components.
  std::vector<Graphic*> graphics = UIUpdates::graphics();
  for (Graphic* g : graphics) {
    if (!g->raycastTarget() || !g->IsActive()) continue;
    const RectFrame* frame = g->rectFrame();
    Canvas* canvas = g->canvas();
    if (!frame || !canvas || !canvas->isActiveAndEnabled() || !CanvasReceivesHits(*canvas)) continue;
    Canvas* root = canvas->rootCanvas();
    Camera* cam = root->eventCamera();
    if (cam && !cam->pixelRect().Contains(screenPoint)) continue;
    Vector3 world;
    if (!RectFrameUtility::ScreenPointToWorldPointInRectangle(*frame, screenPoint, cam, world)) continue;
    if (!frame->rect().Contains(Vector2(frame->InverseTransformPoint(world)))) continue;
    if (!g->Raycast(screenPoint, cam)) continue;
    Candidate c;
    c.overlay = cam == nullptr;
    c.cameraDepth = cam ? cam->depth() : 0;
    c.result.sceneObject = Ref<SceneObject>(g->sceneObject());
    c.result.graphic = Ref<Graphic>(g);
    c.result.canvas = Ref<Canvas>(canvas);
    c.result.eventCamera = Ref<Camera>(cam);
    c.result.distance = cam ? Vector3::Dot(world - cam->transform()->position(), cam->transform()->forward()) : 0;
    c.result.sortingLayer = canvas->effectiveSortingLayerID();
    c.result.sortingOrder = canvas->effectiveSortingOrder();
    c.result.worldPosition = world;
    c.result.screenPosition = screenPoint;
    c.path = HierarchyPath(*g->sceneObject());
    hits.push_back(std::move(c));
  }
  std::stable_sort(hits.begin(), hits.end(), InFront);
  std::vector<RaycastResult> out;
  out.reserve(hits.size());
  for (size_t i = 0; i < hits.size(); ++i) {
    hits[i].result.depth = static_cast<int32_t>(hits.size() - i);
    out.push_back(std::move(hits[i].result));
  }
  return out;
}

}  // namespace velmar
