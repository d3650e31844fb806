#include "engine/ui/UIUpdates.h"

#include <algorithm>

#include "engine/core/Ref.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"

namespace velmar {

namespace {

struct UIState {
  std::vector<Graphic*> graphics;
  std::vector<Canvas*> canvases;
  std::vector<CanvasScaler*> scalers;
  std::vector<Ref<Graphic>> queue;  // strong: a queued graphic may be destroyed before the UI phase
  bool rebuilding = false;
};

UIState& S() {
  static UIState s;
  return s;
}

template <typename T>
void AddOnce(std::vector<T*>& list, T* item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

template <typename T>
void Remove(std::vector<T*>& list, T* item) {
  std::erase(list, item);
}

constexpr int kRebuildPasses = 3;

int Depth(const Transform* t) {
  int d = 0;
  for (; t; t = t->parent()) ++d;
  return d;
}

}  // namespace

const std::vector<Graphic*>& UIUpdates::graphics() noexcept { return S().graphics; }
const std::vector<Canvas*>& UIUpdates::canvases() noexcept { return S().canvases; }
bool UIUpdates::isRebuilding() noexcept { return S().rebuilding; }

void UIUpdates::AddGraphic(Graphic* g) { AddOnce(S().graphics, g); }
void UIUpdates::RemoveGraphic(Graphic* g) { Remove(S().graphics, g); }
void UIUpdates::AddCanvas(Canvas* c) { AddOnce(S().canvases, c); }
void UIUpdates::RemoveCanvas(Canvas* c) { Remove(S().canvases, c); }
void UIUpdates::AddScaler(CanvasScaler* s) { AddOnce(S().scalers, s); }
void UIUpdates::RemoveScaler(CanvasScaler* s) { Remove(S().scalers, s); }

void UIUpdates::QueueRebuild(Graphic* g) {
  auto& q = S().queue;
  if (std::none_of(q.begin(), q.end(), [g](const Ref<Graphic>& r) { return r.Get() == g; })) q.emplace_back(g);
}

void UIUpdates::Run() {
  UIState& s = S();
  // Scalers and canvases may be disabled by what they change; walk copies.
  std::vector<CanvasScaler*> scalers = s.scalers;
  for (CanvasScaler* sc : scalers) sc->Handle();
  std::vector<Canvas*> canvases = s.canvases;
  for (Canvas* c : canvases) c->UpdateDrivenFrame();

  for (Graphic* g : s.graphics) {
    const RectFrame* f = g->rectFrame();
    if (f && !g->verticesDirty_ && !(f->rect() == g->builtRect_)) {
      g->layoutDirty_ = true;
      g->SetVerticesDirty();
    }
  }

  // A rebuild may queue others (a text whose glyphs grew its font's atlas makes every text of that font
  // stale): those are rebuilt in the same frame, so that no frame draws stale texture coordinates. Bounded,
  // so that a graphic that dirties itself on every rebuild cannot hold the frame.
  s.rebuilding = true;
  for (int pass = 0; pass < kRebuildPasses && !s.queue.empty(); ++pass) {
    std::vector<Ref<Graphic>> batch;
    batch.swap(s.queue);
    std::vector<std::pair<int, Graphic*>> ordered;
    ordered.reserve(batch.size());
    for (const Ref<Graphic>& g : batch) {
      if (g.IsAlive() && g->IsActive()) ordered.emplace_back(Depth(g->transform()), g.Get());
    }
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [depth, g] : ordered) {
      if (g->IsActive()) g->Rebuild();
    }
  }
  s.rebuilding = false;
}

void UIUpdates::Reset() { S() = UIState{}; }

}  // namespace velmar
