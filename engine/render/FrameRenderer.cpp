#include "engine/render/FrameRenderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/assets/RenderTexture.h"
#include "engine/input/Screen.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/FrameMeshes.h"
#include "engine/render/Gl.h"
#include "engine/render/GpuObjects.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/ImageEffect.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenCapture.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/UIUpdates.h"

namespace velmar {

namespace {

struct RenderState {
  bool continuous = false;
  bool requested = false;
  FrameRenderer::Stats stats;
  DrawList list;        // a camera's opaque renderers, then the overlay canvases
  DrawList sortedList;  // a camera's transparent renderers and canvases
  // The pictures cameras with image effects draw into, reused frame after frame (GPU targets are dear to
  // make); `nextTarget` counts those taken during this frame.
  std::vector<Ref<RenderTexture>> effectTargets;
  size_t nextTarget = 0;
};

RenderState& R() {
  static RenderState s;
  return s;
}

Color32 Modulate(Color32 c, const Color& k) {
  auto mul = [](uint8_t v, float f) {
    const float x = static_cast<float>(v) * f;
    return static_cast<uint8_t>(x >= 255.0f ? 255 : x <= 0.0f ? 0 : std::lround(x));
  };
  return {mul(c.r, k.r), mul(c.g, k.g), mul(c.b, k.b), mul(c.a, k.a)};
}

// What the walk down a canvas's hierarchy carries to each element.
struct WalkContext {
  Matrix4x4 world;     // element's local to world
  float alpha = 1.0f;  // canvas groups
  bool groupsDecided = false;
  bool clip = false;
  float clipRect[4] = {0, 0, 0, 0};
  uint8_t stencilDepth = 0;  // masks above
};

class CanvasWalker {
 public:
  CanvasWalker(Canvas& canvas, DrawList& list) : canvas_(canvas), list_(list) {
    toCanvas_ = canvas.transform()->localToWorldMatrix().inverse();
  }

  void Run() {
    Transform* root = canvas_.transform();
    WalkContext ctx;
    ctx.world = root->localToWorldMatrix();
    ctx.alpha = InheritedGroupsAbove(root, ctx.groupsDecided);
    Visit(*root, ctx, true);
  }

 private:
  static float InheritedGroupsAbove(Transform* t, bool& decided) {
    // Groups above the canvas still count (a nested canvas inside a faded panel fades with it).
    float a = 1.0f;
    for (Transform* p = t->parent(); p && !decided; p = p->parent()) {
      for (Component* c : p->sceneObject()->GetComponents(CanvasGroup::StaticType())) {
        auto* g = static_cast<CanvasGroup*>(c);
        if (!g->enabled()) continue;
        a *= g->alpha();
        if (g->ignoreParentGroups()) decided = true;
      }
    }
    return a;
  }

  void Visit(Transform& t, WalkContext ctx, bool isRoot) {
    SceneObject* obj = t.sceneObject();
    if (!obj || !obj->activeInHierarchy()) return;
    if (!isRoot) {
      if (auto* nested = obj->GetComponent<Canvas>(); nested && nested->enabled() && nested->overrideSorting()) return;
      ctx.world = ctx.world * Matrix4x4::TRS(t.localPosition(), t.localRotation(), t.localScale());
    }
    Graphic* graphic = nullptr;
    Mask* mask = nullptr;
    for (const Ref<Component>& ref : obj->components()) {
      Component* c = ref.Get();
      if (c->IsDestroyed()) continue;
      const Type& type = c->GetType();
      if (type.IsOrDerivesFrom(CanvasGroup::StaticType())) {
        auto* g = static_cast<CanvasGroup*>(c);
        // A group that ignores its parents drops what the groups above said; those below multiply in.
        if (g->enabled()) ctx.alpha = (g->ignoreParentGroups() ? 1.0f : ctx.alpha) * g->alpha();
      } else if (type.IsOrDerivesFrom(RectMask2D::StaticType())) {
        auto* m = static_cast<RectMask2D*>(c);
        if (m->isActiveAndEnabled() && m->rectFrame()) Intersect(ctx, *m->rectFrame(), ctx.world);
      } else if (type.IsOrDerivesFrom(Mask::StaticType())) {
        auto* m = static_cast<Mask*>(c);
        if (m->MaskEnabled()) mask = m;
      } else if (!graphic && type.IsOrDerivesFrom(Graphic::StaticType())) {
        auto* g = static_cast<Graphic*>(c);
        if (g->isActiveAndEnabled()) graphic = g;
      }
    }
    const bool pushes = mask && graphic && ctx.stencilDepth < 255;
    if (graphic) {
      Emit(*graphic, ctx,
           pushes             ? StencilMode::Push
           : ctx.stencilDepth ? StencilMode::Test
                              : StencilMode::Off,
           pushes ? mask->showMaskGraphic() : true);
    }
    WalkContext inner = ctx;
    if (pushes) ++inner.stencilDepth;
    for (int32_t i = 0; i < t.childCount(); ++i) {
      if (Transform* child = t.GetChild(i)) Visit(*child, inner, false);
    }
    if (pushes) Emit(*graphic, ctx, StencilMode::Pop, false);
  }

  void Intersect(WalkContext& ctx, RectFrame& frame, const Matrix4x4& world) const {
    const Rect r = frame.rect();
    const Matrix4x4 m = toCanvas_ * world;
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (Vector3 corner : {Vector3{r.xMin(), r.yMin(), 0}, Vector3{r.xMin(), r.yMax(), 0},
                           Vector3{r.xMax(), r.yMax(), 0}, Vector3{r.xMax(), r.yMin(), 0}}) {
      const Vector3 p = m.MultiplyPoint3x4(corner);
      x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    if (ctx.clip) {
      x0 = std::max(x0, ctx.clipRect[0]), y0 = std::max(y0, ctx.clipRect[1]);
      x1 = std::min(x1, ctx.clipRect[2]), y1 = std::min(y1, ctx.clipRect[3]);
    }
    ctx.clip = true;
    ctx.clipRect[0] = x0, ctx.clipRect[1] = y0, ctx.clipRect[2] = x1, ctx.clipRect[3] = y1;
  }

  void Emit(Graphic& g, const WalkContext& ctx, StencilMode stencil, bool colorWrite) {
    const UIMesh& mesh = g.mesh();
    if (mesh.empty() || mesh.indices.empty()) return;
    const Material& material = g.materialForRendering();
    DrawState state;
    state.shader = &BuiltinShaders::Resolve(material.shaderName());
    state.material = &material;
    state.mainTexture = g.mainTexture();
    state.clip = ctx.clip && state.shader->clips;
    if (state.clip) std::copy(std::begin(ctx.clipRect), std::end(ctx.clipRect), state.clipRect);
    state.stencil = stencil;
    state.stencilRef = ctx.stencilDepth;
    state.colorWrite = colorWrite;
    if (state.clip && (state.clipRect[0] >= state.clipRect[2] || state.clipRect[1] >= state.clipRect[3]) &&
        stencil == StencilMode::Off) {
      return;  // clipped away entirely
    }
    list_.SetState(state);
    Color k = g.tintColor();
    k.a *= ctx.alpha;
    const bool modulate = !(k == Color::white());
    const Matrix4x4& world = ctx.world;
    const Matrix4x4 toCanvas = toCanvas_ * world;
    const uint32_t base = list_.BaseVertex();
    list_.Reserve(mesh.vertices.size(), mesh.indices.size());
    // Written out rather than through MultiplyPoint3x4: this runs for every vertex of every element.
    const Matrix4x4& w = world;
    const Matrix4x4& c = toCanvas;
    for (const UIVertex& v : mesh.vertices) {
      const float x = v.position.x, y = v.position.y, z = v.position.z;
      list_.AddVertex({w.m00 * x + w.m01 * y + w.m02 * z + w.m03, w.m10 * x + w.m11 * y + w.m12 * z + w.m13,
                       w.m20 * x + w.m21 * y + w.m22 * z + w.m23, modulate ? Modulate(v.color, k) : v.color, v.uv0.x,
                       v.uv0.y, c.m00 * x + c.m01 * y + c.m02 * z + c.m03, c.m10 * x + c.m11 * y + c.m12 * z + c.m13});
    }
    const size_t n = mesh.indices.size() - mesh.indices.size() % 3;
    for (size_t i = 0; i < n; i += 3) {
      list_.AddTriangle(base + static_cast<uint32_t>(mesh.indices[i]),
                        base + static_cast<uint32_t>(mesh.indices[i + 1]),
                        base + static_cast<uint32_t>(mesh.indices[i + 2]));
    }
  }

  Canvas& canvas_;
  DrawList& list_;
  Matrix4x4 toCanvas_;
};

// Canvases that draw as items of their own: root canvases and nested ones with overrideSorting.
bool DrawsOnItsOwn(const Canvas& c) { return c.isRootCanvas() || c.overrideSorting(); }

struct Item {
  int32_t layer = 0;
  int32_t order = 0;
  float distance = 0;  // larger draws first (back to front)
  uint32_t sequence = 0;
  Renderer* renderer = nullptr;
  Canvas* canvas = nullptr;
  const FrameMeshes::Entry* mesh = nullptr;  // a mesh drawn for this frame without a renderer
};

void AppendFrameMesh(DrawList& list, const FrameMeshes::Entry& e) {
  // Destroyed since it was queued (an effect switched off later in the frame): nothing to show.
  if (e.mesh.IsAlive() && e.material.IsAlive() && e.mesh->IsValid()) {
    Renderer::AppendMesh(list, *e.mesh, e.matrix, *e.material);
  }
}

void DrawItem(const Item& it, DrawList& list) {
  if (it.renderer) {
    it.renderer->Draw(list);
  } else if (it.mesh) {
    AppendFrameMesh(list, *it.mesh);
  } else {
    FrameRenderer::AppendCanvas(*it.canvas, list);
  }
}

bool InMask(int32_t mask, int32_t layer) { return layer >= 0 && layer < 32 && (mask & (1 << layer)) != 0; }

// The viewport, and the scissor only when it is a part of the target (clears ignore the viewport): a
// scissor over the whole target costs Mesa's software rasteriser a slower path for every triangle.
void ApplyViewport(const Rect& r, int32_t targetWidth, int32_t targetHeight) {
  const GLint x = static_cast<GLint>(std::lround(r.x)), y = static_cast<GLint>(std::lround(r.y));
  const GLsizei w = static_cast<GLsizei>(std::lround(r.width)), h = static_cast<GLsizei>(std::lround(r.height));
  glViewport(x, y, w, h);
  if (x <= 0 && y <= 0 && x + w >= targetWidth && y + h >= targetHeight) {
    glDisable(GL_SCISSOR_TEST);
  } else {
    glScissor(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
  }
}

// Draws what the camera sees into `target` (null: the screen).
void DrawCamera(Camera& cam, RenderTexture* target, const std::vector<Canvas*>& canvases, RenderState& s) {
  if (target) {
    // Framebuffer only makes the buffer (binding it then); every frame after the first must bind it here.
    const uint32_t fb = GpuObjects::Framebuffer(*target);
    if (fb == 0) return;
    glBindFramebuffer(GL_FRAMEBUFFER, fb);
  } else if (!GraphicsDevice::BindScreenTarget()) {
    return;
  }
  const Rect full{0, 0, static_cast<float>(cam.targetWidth()), static_cast<float>(cam.targetHeight())};
  Rect r = cam.pixelRect();
  const float x0 = std::max(r.xMin(), full.xMin()), y0 = std::max(r.yMin(), full.yMin());
  const float x1 = std::min(r.xMax(), full.xMax()), y1 = std::min(r.yMax(), full.yMax());
  if (x1 <= x0 || y1 <= y0) return;
  ApplyViewport({x0, y0, x1 - x0, y1 - y0}, cam.targetWidth(), cam.targetHeight());

  GLbitfield clear = 0;
  switch (cam.clearFlags()) {
    case CameraClearFlags::Skybox:
    case CameraClearFlags::SolidColor: {
      const Color c = cam.backgroundColor();
      glClearColor(c.r, c.g, c.b, c.a);
      clear = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
      break;
    }
    case CameraClearFlags::Depth:
      clear = GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
      break;
    case CameraClearFlags::Nothing:
      break;
  }
  if (clear) {
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xff);
    glClear(clear);
  }

  const Matrix4x4 view = cam.worldToCameraMatrix();
  const Vector3 eye = cam.transform()->position();
  const Vector3 forward = cam.transform()->forward();
  const Matrix4x4 viewProjection = cam.projectionMatrix() * view;

  // Opaque renderers draw at once, in the order they came. Transparent renderers and canvases sort (layer,
  // order, back to front); most scenes arrive in that order already, so each draws as it is found while the
  // order holds, and only what follows the first item out of order draws after the sort. One visit of each
  // renderer: a scene of thousands of sprites is bound by touching their memory.
  DrawList& opaque = s.list;
  DrawList& sorted = s.sortedList;
  opaque.Clear();
  sorted.Clear();
  // What camera-facing quads (particles) face.
  opaque.SetView(eye, cam.transform()->rotation());
  sorted.SetView(eye, cam.transform()->rotation());
  static std::vector<Item> items;  // kept across frames: no allocation per frame
  items.clear();
  size_t drawnInOrder = 0;  // items[0, drawnInOrder) are drawn into `sorted` already
  const auto before = [](const Item& a, const Item& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    if (a.distance != b.distance) return a.distance > b.distance;
    return a.sequence < b.sequence;
  };
  const auto add = [&](const Item& it) {
    const bool inOrder = drawnInOrder == items.size() && (items.empty() || before(items.back(), it));
    items.push_back(it);
    if (!inOrder) return;
    DrawItem(it, sorted);
    ++drawnInOrder;
  };
  uint32_t seq = 0;
  const int32_t cullingMask = cam.cullingMask();
  for (Renderer* rd : Renderer::all()) {
    SceneObject* o = rd->sceneObject();
    if (!rd->enabled() || rd->IsDestroyed() || !o || !o->activeInHierarchy() || !InMask(cullingMask, o->layer())) {
      continue;
    }
    if (!rd->Blends()) {
      rd->Draw(opaque);
      continue;
    }
    const Vector3 p = o->transform()->position() - eye;
    add({rd->sortingLayerID(), rd->sortingOrder(), Vector3::Dot(p, forward), seq++, rd, nullptr});
  }
  // Meshes drawn for this frame (Graphics::DrawMesh) sort as renderers of layer 0 and order 0 at their place.
  for (const FrameMeshes::Entry& e : FrameMeshes::entries()) {
    if (!InMask(cullingMask, e.layer)) continue;
    if (!BuiltinShaders::Resolve(e.material->shaderName()).blend) {
      AppendFrameMesh(opaque, e);
      continue;
    }
    const Vector3 at{e.matrix[12], e.matrix[13], e.matrix[14]};
    add({0, 0, Vector3::Dot(at - eye, forward), seq++, nullptr, nullptr, &e});
  }
  for (Canvas* c : canvases) {
    const RenderMode mode = c->rootCanvas()->renderMode();
    Camera* owner = c->rootCanvas()->worldCamera();
    const bool mine = (mode == RenderMode::ScreenSpaceCamera && owner == &cam) ||
                      (mode == RenderMode::WorldSpace && InMask(cullingMask, c->sceneObject()->layer()));
    if (!mine) continue;
    const Vector3 p = c->transform()->position() - eye;
    add({c->effectiveSortingLayerID(), c->effectiveSortingOrder(), Vector3::Dot(p, forward), seq++, nullptr, c});
    ++s.stats.canvases;
  }
  if (drawnInOrder < items.size()) {
    // The sequence makes the order total, so an unstable sort gives the stable order. What was drawn
    // already stays when the sort leaves it in front.
    std::sort(items.begin() + static_cast<std::ptrdiff_t>(drawnInOrder), items.end(), before);
    if (drawnInOrder > 0 && before(items[drawnInOrder], items[drawnInOrder - 1])) {
      std::sort(items.begin(), items.end(), before);
      sorted.Clear();
      drawnInOrder = 0;
    }
    for (size_t i = drawnInOrder; i < items.size(); ++i) DrawItem(items[i], sorted);
  }
  s.stats.drawCalls += opaque.drawCount() + sorted.drawCount();
  s.stats.vertices += opaque.vertexCount() + sorted.vertexCount();
  opaque.Submit(viewProjection);
  sorted.Submit(viewProjection);
  ++s.stats.cameras;
}

RenderTexture& TakeEffectTarget(RenderState& s, int32_t w, int32_t h) {
  if (s.nextTarget == s.effectTargets.size()) s.effectTargets.push_back(MakeRef<RenderTexture>(w, h, 24));
  RenderTexture& t = *s.effectTargets[s.nextTarget++];
  if (t.width() != w || t.height() != h) t.SetSize(w, h);
  return t;
}

void RenderCamera(Camera& cam, const std::vector<Canvas*>& canvases, RenderState& s) {
  std::vector<ImageEffect*> effects;
  for (Component* c : cam.sceneObject()->GetComponents(ImageEffect::StaticType())) {
    auto* e = static_cast<ImageEffect*>(c);
    if (e->isActiveAndEnabled()) effects.push_back(e);
  }
  if (effects.empty()) {
    DrawCamera(cam, cam.targetTexture(), canvases, s);
    return;
  }
  // The effects take the whole target: a camera whose rect covers part of the screen draws into that part
  // of its picture, and the effect's pass covers the rest with what the picture holds there.
  const int32_t w = cam.targetWidth(), h = cam.targetHeight();
  RenderTexture* source = &TakeEffectTarget(s, w, h);
  DrawCamera(cam, source, canvases, s);
  for (size_t i = 0; i < effects.size(); ++i) {
    RenderTexture* dest = i + 1 == effects.size() ? cam.targetTexture() : &TakeEffectTarget(s, w, h);
    // An effect may destroy itself or others while it runs; the ones after it still see the picture.
    Ref<ImageEffect> keep(effects[i]);
    if (!keep->IsDestroyed()) keep->OnRenderImage(*source, dest);
    source = dest;
  }
}

}  // namespace

void FrameRenderer::AppendCanvas(Canvas& canvas, DrawList& list) { CanvasWalker(canvas, list).Run(); }

void FrameRenderer::SetContinuous(bool on) noexcept { R().continuous = on; }
bool FrameRenderer::continuous() noexcept { return R().continuous; }
void FrameRenderer::RequestFrame() noexcept { R().requested = true; }
const FrameRenderer::Stats& FrameRenderer::lastStats() noexcept { return R().stats; }

bool FrameRenderer::Render() {
  RenderState& s = R();
  s.requested = false;
  if (!GraphicsDevice::isOpen() || !GraphicsDevice::BindScreenTarget()) return false;
  (void)GpuObjects::DeleteReleased();
  s.stats = {};
  s.nextTarget = 0;
  // What no camera covers is black, as on a device.
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, Screen::width(), Screen::height());
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glStencilMask(0xff);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

  std::vector<Canvas*> canvases;
  for (Canvas* c : UIUpdates::canvases()) {
    if (c->isActiveAndEnabled() && DrawsOnItsOwn(*c)) canvases.push_back(c);
  }
  std::vector<Camera*> cameras = Camera::allCameras();
  std::erase_if(cameras, [](Camera* c) { return !c->isActiveAndEnabled(); });
  std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth() < b->depth(); });
  // Cameras with a target texture first, so that what shows those textures this frame shows this frame's.
  std::stable_partition(cameras.begin(), cameras.end(), [](Camera* c) { return c->targetTexture() != nullptr; });
  for (Camera* cam : cameras) {
    // A callback may destroy the camera (or switch it off); what it draws is then left out.
    Ref<Camera> keep(cam);
    // Copies: a callback may replace the callbacks while it runs.
    if (Camera::CameraCallback f = Camera::onPreCull) f(cam);
    if (Camera::CameraCallback f = Camera::onPreRender) f(cam);
    if (!keep->isActiveAndEnabled()) continue;
    RenderCamera(*cam, canvases, s);
    if (Camera::CameraCallback f = Camera::onPostRender) f(cam);
  }

  // Overlay canvases (and camera canvases without a camera) over everything, in sorting order.
  std::vector<Canvas*> overlay;
  for (Canvas* c : canvases) {
    Canvas* root = c->rootCanvas();
    if (root->renderMode() == RenderMode::ScreenSpaceOverlay ||
        (root->renderMode() == RenderMode::ScreenSpaceCamera && root->worldCamera() == nullptr)) {
      overlay.push_back(c);
    }
  }
  std::stable_sort(overlay.begin(), overlay.end(), [](Canvas* a, Canvas* b) {
    const int32_t la = a->effectiveSortingLayerID(), lb = b->effectiveSortingLayerID();
    return la != lb ? la < lb : a->effectiveSortingOrder() < b->effectiveSortingOrder();
  });
  if (!overlay.empty() && GraphicsDevice::BindScreenTarget()) {
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    ApplyViewport({0, 0, w, h}, Screen::width(), Screen::height());
    glClear(GL_STENCIL_BUFFER_BIT);
    DrawList& list = s.list;
    list.Clear();
    for (Canvas* c : overlay) AppendCanvas(*c, list);
    s.stats.canvases += overlay.size();
    s.stats.drawCalls += list.drawCount();
    s.stats.vertices += list.vertexCount();
    list.Submit(Matrix4x4::Ortho(0, w, 0, h, -100000.0f, 100000.0f));
  }
  glDisable(GL_SCISSOR_TEST);
  return true;
}

void FrameRenderer::EndOfUIPhase() {
  RenderState& s = R();
  const bool shots = ScreenCapture::DueThisFrame();
  if (!(s.continuous || s.requested || shots)) return;
  if (shots && !GraphicsDevice::isOpen()) ScreenCapture::EnsureDevice();
  if (!Render()) return;
  ScreenCapture::WriteDue();
  GraphicsDevice::Present();
}

}  // namespace velmar
