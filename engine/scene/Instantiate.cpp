#include "engine/scene/Instantiate.h"

#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/FieldRegistry.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TemplateBuilder.h"
#include "engine/scene/Transform.h"

namespace velmar {

namespace {

Ref<SceneObject> Refuse(const std::string& why, std::string* error) {
  Log::Error(why);
  if (error) *error = why;
  return nullptr;
}

// Puts a finished tree into the world; this is when its behaviours wake.
void Place(SceneObject& root, Transform* parent, bool worldPositionStays) {
  if (parent) {
    root.transform()->SetParent(parent, worldPositionStays);
  } else {
    root.PlaceInScene(SceneManager::GetActiveScene());
  }
}

void CopyFields(const VelmarObject& from, VelmarObject& to, FieldCopyContext& ctx) {
  for (const FieldTable::Field* f : FieldRegistry::Collect(from.GetType())) f->copy(from, to, ctx);
}

// A deep copy of a live tree: the structure first, so that every reference
// into the tree has its copy to point at when the fields are copied.
class TreeCopy final : public FieldCopyContext {
 public:
  VelmarObject* Remap(VelmarObject* original) override {
    auto it = copies_.find(original);
    return it == copies_.end() ? original : it->second;
  }

  Ref<SceneObject> Structure(const SceneObject& src, SceneObject* parent) {
    Ref<SceneObject> o = MakeRef<SceneObject>();
    const Type& kind = src.transform()->GetType();
    if (&kind != &Transform::StaticType()) o->AddComponent(kind);
    if (parent) o->transform()->SetParent(parent->transform(), false);
    Map(src, *o);
    if (&o->transform()->GetType() == &kind) {
      Map(*src.transform(), *o->transform());
    } else {
      // The subclass's fields cannot go on a plain Transform; the placement can.
      Log::Warning("Instantiate: the copy of '" + src.GetName() + "' keeps a plain Transform instead of a " +
                   kind.Name());
      o->transform()->SetLocalPosition(src.transform()->localPosition());
      o->transform()->SetLocalRotation(src.transform()->localRotation());
      o->transform()->SetLocalScale(src.transform()->localScale());
    }
    for (const Ref<Component>& c : src.components()) {
      if (c.Get() == src.transform() || c->IsDestroyed()) continue;
      const Type& type = c->GetType();
      Component* made = type.CanCreate() ? o->AddComponent(type) : nullptr;
      if (!made) {
        Log::Warning("Instantiate: the " + type.Name() + " of '" + src.GetName() + "' cannot be copied");
        continue;
      }
      Map(*c, *made);
    }
    Transform* t = src.transform();
    for (int32_t i = 0; i < t->childCount(); ++i) Structure(*t->GetChild(i)->sceneObject(), o.Get());
    return o;
  }

  void Fields() {
    for (auto [from, to] : order_) CopyFields(*from, *to, *this);
  }

 private:
  void Map(const VelmarObject& from, VelmarObject& to) {
    copies_[const_cast<VelmarObject*>(&from)] = &to;
    order_.emplace_back(&from, &to);
  }

  std::unordered_map<VelmarObject*, VelmarObject*> copies_;
  std::vector<std::pair<const VelmarObject*, VelmarObject*>> order_;  // parents before children
};

}  // namespace

Ref<SceneObject> Instantiate(const Template& original, Transform* parent, bool worldPositionStays, std::string* error) {
  const std::string document = "template '" + original.GetName() + "'";
  if (original.IsDestroyed()) return Refuse("Instantiate: the " + document + " was destroyed", error);
  if (parent && VelmarObject::IsNull(parent)) return Refuse("Instantiate: the parent was destroyed", error);
  TemplateBuilder builder(document, /*scene=*/false);
  std::vector<Ref<SceneObject>> roots;
  if (!builder.Build(std::span(&original.root(), 1), roots)) return Refuse(builder.failure(), error);
  Ref<SceneObject> root = roots.front();
  root->SetName(root->GetName() + "(Clone)");
  if (error) error->clear();
  Place(*root, parent, worldPositionStays);
  return root;
}

SceneObject* TemplateMold(const Template& original) {
  if (original.IsDestroyed()) return nullptr;
  if (VelmarObject* made = original.mold()) return static_cast<SceneObject*>(made);
  const std::string document = "template '" + original.GetName() + "'";
  TemplateBuilder builder(document, /*scene=*/false);
  std::vector<Ref<SceneObject>> roots;
  if (!builder.Build(std::span(&original.root(), 1), roots)) return Refuse(builder.failure(), nullptr).Get();
  SceneObject* mold = roots.front().Get();
  original.SetMold(std::move(roots.front()), [](VelmarObject* o) { SceneObject::DestroyImmediate(o); });
  return mold;
}

Ref<SceneObject> Instantiate(const SceneObject& original, Transform* parent, bool worldPositionStays) {
  if (original.IsDestroyed()) return Refuse("Instantiate: the object to copy was destroyed", nullptr);
  if (parent && VelmarObject::IsNull(parent)) return Refuse("Instantiate: the parent was destroyed", nullptr);
  TreeCopy copy;
  Ref<SceneObject> root = copy.Structure(original, nullptr);
  copy.Fields();
  root->SetName(original.GetName() + "(Clone)");
  if (!parent || worldPositionStays) {
    // The copy is still a root of no scene: local values are world values.
    const Transform& t = *original.transform();
    root->transform()->SetLocalPosition(t.position());
    root->transform()->SetLocalRotation(t.rotation());
    root->transform()->SetLocalScale(t.lossyScale());
  }
  Place(*root, parent, worldPositionStays);
  return root;
}

bool InstantiateScene(const SceneTemplate& scene, Scene& into, std::string* error) {
  const std::string document = "scene '" + scene.GetName() + "'";
  if (scene.IsDestroyed()) {
    Refuse("LoadScene: the " + document + " was destroyed", error);
    return false;
  }
  TemplateBuilder builder(document, /*scene=*/true);
  std::vector<Ref<SceneObject>> roots;
  if (!builder.Build(scene.roots(), roots)) {
    Refuse(builder.failure(), error);
    return false;
  }
  if (error) error->clear();
  for (const Ref<SceneObject>& r : roots) r->PlaceInScene(into);
  return true;
}

}  // namespace velmar
