#include "engine/scene/TemplateBuilder.h"

#include "engine/assets/AudioClip.h"
#include "engine/assets/Texture2D.h"
#include "engine/scene/Resources.h"

#include "engine/core/Log.h"
#include "engine/scene/AssetReferences.h"
#include "engine/scene/FieldRegistry.h"
#include "engine/scene/Transform.h"

namespace velmar {

namespace {

std::string Quote(const std::string& s) { return "'" + s + "'"; }

}  // namespace

TemplateBuilder::TemplateBuilder(std::string document, bool scene) : document_(std::move(document)), scene_(scene) {}

bool TemplateBuilder::Fail(const std::string& where, const std::string& what) {
  failure_ = document_ + ": " + where + ": " + what;
  return false;
}

bool TemplateBuilder::Build(std::span<const TemplateNode> roots, std::vector<Ref<SceneObject>>& out) {
  roots_ = roots;
  bool ok = true;
  for (const TemplateNode& root : roots) {
    if (!(ok = Create(root, nullptr, root.name))) break;
  }
  for (size_t i = 0; ok && i < built_.size(); ++i) ok = ApplyFields(built_[i]);
  if (!ok) {
    // Never placed in a scene, so none of their behaviours woke: destroying
    // them runs no OnDisable or OnDestroy either.
    for (const Ref<SceneObject>& r : made_) SceneObject::DestroyImmediate(r.Get());
    made_.clear();
    built_.clear();
    return false;
  }
  out.insert(out.end(), made_.begin(), made_.end());
  made_.clear();
  built_.clear();
  return true;
}

bool TemplateBuilder::Create(const TemplateNode& node, SceneObject* parent, const std::string& path) {
  Ref<SceneObject> o = MakeRef<SceneObject>();
  o->SetName(node.name);
  if (!parent) made_.push_back(o);

  if (!node.transformKind.empty()) {
    const Type* kind = Type::Find(node.transformKind);
    if (!kind) return Fail(path, "unknown transform kind " + Quote(node.transformKind));
    if (!kind->IsOrDerivesFrom(Transform::StaticType()) || !kind->CanCreate()) {
      return Fail(path, Quote(node.transformKind) + " is not a transform kind that can be created");
    }
    o->AddComponent(*kind);
    if (&o->transform()->GetType() != kind) {
      return Fail(path, "the transform could not become a " + Quote(node.transformKind));
    }
  }
  if (parent) o->transform()->SetParent(parent->transform(), false);

  Built b{&node, o.Get(), path, {}};
  if (!node.id.empty()) ids_[node.id] = o.Get();
  byNode_[&node] = o.Get();
  for (size_t i = 0; i < node.components.size(); ++i) {
    const TemplateComponent& c = node.components[i];
    const std::string where = path + ": component " + std::to_string(i);
    const Type* type = Type::Find(c.type);
    if (!type) return Fail(where, "unknown component type " + Quote(c.type));
    if (!type->IsComponent()) return Fail(where, Quote(c.type) + " is not a component type");
    if (type->IsOrDerivesFrom(Transform::StaticType())) {
      return Fail(where, Quote(c.type) + " is a transform: give it as the \"kind\" of \"transform\"");
    }
    if (!type->CanCreate()) return Fail(where, Quote(c.type) + " cannot be created (it is abstract)");
    Component* made = o->AddComponent(*type);
    if (!made) return Fail(where, Quote(c.type) + " could not be added");
    if (!c.id.empty()) ids_[c.id] = made;
    b.components.push_back(made);
  }
  built_.push_back(std::move(b));
  for (const TemplateNode& child : node.children) {
    if (!Create(child, o.Get(), path + "/" + child.name)) return false;
  }
  return true;
}

bool TemplateBuilder::ApplyFields(const Built& b) {
  const TemplateNode& node = *b.node;
  if (!ReadFields(*b.object, node.fields, b.path)) return false;
  if (!ReadFields(*b.object->transform(), node.transform, b.path + ": transform")) return false;
  for (size_t i = 0; i < b.components.size(); ++i) {
    Component* c = b.components[i];
    // A component may have destroyed another one while the tree was made.
    if (VelmarObject::IsNull(c)) continue;
    if (!ReadFields(*c, node.components[i].fields, b.path + ": " + c->GetType().Name())) return false;
  }
  return true;
}

bool TemplateBuilder::ReadFields(VelmarObject& target, const nlohmann::json& fields, const std::string& where) {
  const Type& type = target.GetType();
  const std::vector<const FieldTable::Field*> table = FieldRegistry::Collect(type);
  // The class's declaration order, not the document's: a field may depend on
  // one set before it (a layout rectangle on its anchors).
  for (const FieldTable::Field* f : table) {
    auto it = fields.find(f->name);
    if (it == fields.end()) continue;
    where_ = where + ": field \"" + f->name + "\"";
    error.clear();
    if (!f->read(target, *it, *this)) return Fail(where, "field \"" + f->name + "\": " + error);
  }
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    bool known = false;
    for (const FieldTable::Field* f : table) known = known || f->name == it.key();
    if (!known) return Fail(where, "unknown field \"" + it.key() + "\" of " + type.Name());
  }
  return true;
}

VelmarObject* TemplateBuilder::FindByPath(const std::string& path) const {
  std::vector<std::string> names;
  for (size_t start = 0; start <= path.size();) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    if (slash > start) names.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  const TemplateNode* node = nullptr;
  size_t first = 0;
  if (scene_) {
    if (names.empty()) return nullptr;
    for (const TemplateNode& r : roots_) {
      if (r.name == names[0]) {
        node = &r;
        break;
      }
    }
    first = 1;
  } else if (!roots_.empty()) {
    node = &roots_.front();
  }
  for (size_t i = first; node && i < names.size(); ++i) {
    const TemplateNode* next = nullptr;
    for (const TemplateNode& c : node->children) {
      if (c.name == names[i]) {
        next = &c;
        break;
      }
    }
    node = next;
  }
  if (!node) return nullptr;
  auto it = byNode_.find(node);
  return it == byNode_.end() ? nullptr : it->second;
}

bool TemplateBuilder::ResolveReference(const nlohmann::json& ref, const Type& type, Ref<VelmarObject>& out) {
  auto fail = [this](std::string what) {
    error = std::move(what);
    return false;
  };
  if (!ref.is_object()) return fail("a reference must be null or an object");
  for (auto it = ref.begin(); it != ref.end(); ++it) {
    const std::string& k = it.key();
    if (k != "id" && k != "path" && k != "component" && k != "asset" && k != "bundle" && k != "resource") {
      return fail("unknown member \"" + k + "\" of a reference");
    }
    if (!it->is_string()) return fail("\"" + k + "\" of a reference must be a string");
  }

  // An image or a sound of the application's own resources folder (the logo, before any bundle is there).
  if (auto resource = ref.find("resource"); resource != ref.end()) {
    if (ref.size() != 1) return fail("a \"resource\" reference has no other members");
    std::string why;
    if (Texture2D::StaticType().IsOrDerivesFrom(type)) {
      out = Resources::LoadTexture(resource->get<std::string>(), &why);
    } else if (AudioClip::StaticType().IsOrDerivesFrom(type)) {
      out = Resources::LoadAudioClip(resource->get<std::string>(), &why);
    } else {
      return fail("a \"resource\" reference names an image or a sound");
    }
    if (!out.Get()) Log::Warning(document_ + ": " + where_ + ": missing resource: " + why);
    return true;
  }
  if (auto asset = ref.find("asset"); asset != ref.end()) {
    if (ref.contains("id") || ref.contains("path") || ref.contains("component")) {
      return fail("a reference names either an asset or an object of the tree");
    }
    AssetKey key{ref.value("bundle", std::string()), asset->get<std::string>()};
    std::string why;
    out = AssetReferences::Resolve(key, type, why);
    // A missing asset leaves the field empty, as a missing reference does in
    // the engine's editor, rather than refusing the whole template.
    if (!out.Get()) Log::Warning(document_ + ": " + where_ + ": missing asset \"" + key.asset + "\": " + why);
    return true;
  }
  if (ref.contains("bundle")) return fail("\"bundle\" needs \"asset\"");

  VelmarObject* target = nullptr;
  if (auto id = ref.find("id"); id != ref.end()) {
    if (ref.contains("path")) return fail("a reference gives \"id\" or \"path\", not both");
    auto hit = ids_.find(id->get<std::string>());
    if (hit == ids_.end()) return fail("no object or component has the id " + Quote(id->get<std::string>()));
    target = hit->second;
  } else if (auto path = ref.find("path"); path != ref.end()) {
    target = FindByPath(path->get<std::string>());
    if (!target) return fail("no object at the path " + Quote(path->get<std::string>()));
  } else {
    return fail("a reference needs \"id\", \"path\" or \"asset\"");
  }

  if (auto component = ref.find("component"); component != ref.end()) {
    const Type* ct = Type::Find(component->get<std::string>());
    if (!ct || !ct->IsComponent()) return fail(Quote(component->get<std::string>()) + " is not a component type");
    SceneObject* o = target->GetType().IsOrDerivesFrom(SceneObject::StaticType())
                         ? static_cast<SceneObject*>(target)
                         : static_cast<Component*>(target)->sceneObject();
    target = o ? o->GetComponent(*ct) : nullptr;
    if (!target) return fail(Quote(o ? o->GetName() : std::string()) + " has no " + ct->Name());
  }

  const Type& have = target->GetType();
  if (!have.IsOrDerivesFrom(type)) {
    if (have.IsOrDerivesFrom(SceneObject::StaticType()) && type.IsComponent()) {
      target = static_cast<SceneObject*>(target)->GetComponent(type);
      if (!target) return fail("the object has no " + type.Name());
    } else if (have.IsComponent() && SceneObject::StaticType().IsOrDerivesFrom(type)) {
      target = static_cast<Component*>(target)->sceneObject();
    } else {
      return fail("the reference is a " + have.Name() + ", the field takes a " + type.Name());
    }
  }
  out = Ref<VelmarObject>(target);
  return true;
}

}  // namespace velmar
