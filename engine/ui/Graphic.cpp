#include "engine/ui/Graphic.h"

#include <map>
#include <string>

#include "engine/scene/FieldRegistry.h"
#include "engine/scene/FieldTable.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/BaseMeshEffect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasRaycastFilter.h"
#include "engine/ui/UIUpdates.h"

namespace velmar {

Graphic::~Graphic() {
  if (registered_) UIUpdates::RemoveGraphic(this);
}

void Graphic::OnEnable() {
  UIUpdates::AddGraphic(this);
  registered_ = true;
  SetAllDirty();
}

void Graphic::OnDisable() {
  UIUpdates::RemoveGraphic(this);
  registered_ = false;
}

void Graphic::SetColor(Color c) {
  if (c == color_) return;
  color_ = c;
  SetVerticesDirty();
}

void Graphic::SetMaterial(Ref<Material> m) {
  material_ = std::move(m);
  SetMaterialDirty();
}

void Graphic::CrossFadeColor(Color target, float, bool, bool useAlpha) {
  tint_ = useAlpha ? target : Color{target.r, target.g, target.b, tint_.a};
}

Material& Graphic::materialForRendering() const {
  if (material_.IsAlive()) return *material_;
  // One shared default material per shader name, as the engine's UI keeps them.
  static std::map<std::string, Ref<Material>, std::less<>> defaults;
  const char* name = defaultShaderName();
  auto it = defaults.find(name);
  if (it == defaults.end() || !it->second.IsAlive()) {
    it = defaults.insert_or_assign(name, MakeRef<Material>(Shader::Find(name))).first;
  }
  return *it->second;
}

Canvas* Graphic::canvas() const { return Canvas::Of(transform()); }

void Graphic::QueueRebuild() {
  if (registered_) UIUpdates::QueueRebuild(this);
}

void Graphic::SetAllDirty() {
  layoutDirty_ = verticesDirty_ = materialDirty_ = true;
  QueueRebuild();
}

void Graphic::SetLayoutDirty() {
  layoutDirty_ = true;
  QueueRebuild();
}

void Graphic::SetVerticesDirty() {
  verticesDirty_ = true;
  QueueRebuild();
}

void Graphic::SetMaterialDirty() {
  materialDirty_ = true;
  QueueRebuild();
}

void Graphic::Rebuild() {
  if (!rectFrame()) return;
  if (layoutDirty_) {
    layoutDirty_ = false;
    UpdateLayout();
  }
  if (verticesDirty_) {
    verticesDirty_ = false;
    builtRect_ = rectFrame()->rect();
    UpdateGeometry();
  }
  if (materialDirty_) {
    materialDirty_ = false;
    UpdateMaterial();
  }
}

void Graphic::UpdateGeometry() {
  UIMeshBuilder vh;
  OnPopulateMesh(vh);
  for (Component* c : sceneObject()->GetComponents(BaseMeshEffect::StaticType())) {
    auto* effect = static_cast<BaseMeshEffect*>(c);
    if (effect->isActiveAndEnabled()) effect->ModifyMesh(vh);
  }
  vh.FillMesh(mesh_);
}

void Graphic::OnPopulateMesh(UIMeshBuilder& vh) {
  const Rect r = GetPixelAdjustedRect();
  const Color32 c = Color32::FromColor(color_);
  vh.Clear();
  const UIVertex quad[4] = {{{r.xMin(), r.yMin(), 0}, c, {0, 0}},
                            {{r.xMin(), r.yMax(), 0}, c, {0, 1}},
                            {{r.xMax(), r.yMax(), 0}, c, {1, 1}},
                            {{r.xMax(), r.yMin(), 0}, c, {1, 0}}};
  vh.AddUIVertexQuad(quad);
}

Rect Graphic::GetPixelAdjustedRect() const noexcept {
  const RectFrame* f = rectFrame();
  return f ? f->rect() : Rect{};
}

bool Graphic::Raycast(Vector2 screenPoint, const Camera* eventCamera) const {
  if (!isActiveAndEnabled()) return false;
  bool groupsDecided = false;  // a group that ignores its parents was passed: groups above have no say
  for (const Transform* t = transform(); t; t = t->parent()) {
    bool lastLevel = false;
    for (const Ref<Component>& ref : t->sceneObject()->components()) {
      Component* c = ref.Get();
      if (c->IsDestroyed()) continue;
      if (c->GetType().IsOrDerivesFrom(Canvas::StaticType())) {
        // A canvas that sorts on its own is a boundary: filters above it belong to another tree.
        if (static_cast<Canvas*>(c)->overrideSorting()) lastLevel = true;
        continue;
      }
      const auto* filter = dynamic_cast<const ICanvasRaycastFilter*>(c);
      if (!filter) continue;
      if (c->GetType().IsOrDerivesFrom(CanvasGroup::StaticType())) {
        const auto* group = static_cast<const CanvasGroup*>(c);
        if (!group->enabled() || groupsDecided) continue;
        if (group->ignoreParentGroups()) groupsDecided = true;
      } else if (const auto* b = dynamic_cast<const Behaviour*>(c); b && !b->isActiveAndEnabled()) {
        continue;
      }
      if (!filter->IsRaycastLocationValid(screenPoint, eventCamera)) return false;
    }
    if (lastLevel) break;
  }
  return true;
}

// The tint is left out: it is the selectable's transition state, set again whenever that state is shown.
// The material is an asset reference ({"bundle", "asset"}).
void Graphic::DeclareFields(FieldTable& t) {
  t.Add("color", &Graphic::color, &Graphic::SetColor);
  t.Add("raycastTarget", &Graphic::raycastTarget, &Graphic::SetRaycastTarget);
  t.Add("material", &Graphic::material, &Graphic::SetMaterial);
}

}  // namespace velmar
