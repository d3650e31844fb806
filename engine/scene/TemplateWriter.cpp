#include "engine/scene/TemplateWriter.h"

#include <map>
#include <unordered_map>

#include "engine/scene/AssetReferences.h"
#include "engine/scene/FieldContext.h"
#include "engine/scene/FieldRegistry.h"
#include "engine/scene/Transform.h"

namespace velmar {

namespace {

class Writer final : public FieldWriteContext {
 public:
  Writer(std::vector<const SceneObject*> roots, bool scene, std::vector<std::string>* warnings)
      : roots_(std::move(roots)), scene_(scene), warnings_(warnings) {
    for (size_t i = 0; i < roots_.size(); ++i) {
      // In a scene a path starts with a root's name; in a template, below its root.
      Index(*roots_[i], scene_ ? "/roots/" + std::to_string(i) : "", scene_ ? roots_[i]->GetName() : "");
    }
  }

  nlohmann::json Document() {
    nlohmann::json doc;
    if (scene_) {
      doc["roots"] = nlohmann::json::array();
      for (const SceneObject* r : roots_) doc["roots"].push_back(Node(*r));
    } else {
      doc = Node(*roots_.front());
    }
    // Ids go in last: only now is it known which targets need one.
    for (const auto& [pointer, id] : ids_) doc[nlohmann::json::json_pointer(pointer)]["id"] = id;
    return doc;
  }

  nlohmann::json WriteReference(const VelmarObject& target) override {
    auto it = places_.find(&target);
    if (it == places_.end()) {
      if (std::optional<AssetKey> key = AssetReferences::NameOf(target)) {
        nlohmann::json ref = {{"asset", key->asset}};
        if (!key->bundle.empty()) ref["bundle"] = key->bundle;
        return ref;
      }
      if (warnings_) warnings_->push_back("a reference to " + target.ToString() + ", outside the tree, is left out");
      return nullptr;
    }
    const Place& p = it->second;
    if (Find(p.objectPath) == p.object) {
      if (!p.component) return {{"path", p.objectPath}};
      if (p.object->GetComponent(p.component->GetType()) == p.component) {
        return {{"path", p.objectPath}, {"component", p.component->GetType().Name()}};
      }
    }
    auto [id, added] = ids_.try_emplace(p.pointer, "ref" + std::to_string(ids_.size() + 1));
    return {{"id", id->second}};
  }

 private:
  struct Place {
    std::string pointer;     // JSON pointer of the node or component in the document
    std::string objectPath;  // names from the document's top, as references give them
    const SceneObject* object;
    const Component* component;  // null for the object itself
  };

  void Index(const SceneObject& o, const std::string& pointer, const std::string& path) {
    places_[&o] = Place{pointer, path, &o, nullptr};
    size_t k = 0;
    for (const Ref<Component>& c : o.components()) {
      if (c.Get() == o.transform()) {
        places_[c.Get()] = Place{pointer, path, &o, c.Get()};
        continue;
      }
      places_[c.Get()] = Place{pointer + "/components/" + std::to_string(k++), path, &o, c.Get()};
    }
    const Transform* t = o.transform();
    for (int32_t i = 0; i < t->childCount(); ++i) {
      const SceneObject& child = *t->GetChild(i)->sceneObject();
      Index(child, pointer + "/children/" + std::to_string(i),
            path.empty() ? child.GetName() : path + "/" + child.GetName());
    }
  }

  // The object a reference path names, by the rules the template builder reads it with.
  const SceneObject* Find(const std::string& path) const {
    std::string rest = path;
    const SceneObject* start = nullptr;
    if (scene_) {
      const size_t slash = rest.find('/');
      const std::string first = rest.substr(0, slash);
      for (const SceneObject* r : roots_) {
        if (r->GetName() == first) {
          start = r;
          break;
        }
      }
      rest = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
      if (first.empty()) return nullptr;
    } else {
      start = roots_.front();
    }
    if (!start) return nullptr;
    const Transform* t = start->transform()->Find(rest);
    return t ? t->sceneObject() : nullptr;
  }

  nlohmann::json Fields(const VelmarObject& o) {
    nlohmann::json out = nlohmann::json::object();
    for (const FieldTable::Field* f : FieldRegistry::Collect(o.GetType())) out[f->name] = f->write(o, *this);
    return out;
  }

  nlohmann::json Node(const SceneObject& o) {
    nlohmann::json node = Fields(o);
    nlohmann::json transform = Fields(*o.transform());
    if (&o.transform()->GetType() != &Transform::StaticType()) transform["kind"] = o.transform()->GetType().Name();
    node["transform"] = std::move(transform);
    nlohmann::json components = nlohmann::json::array();
    for (const Ref<Component>& c : o.components()) {
      if (c.Get() == o.transform()) continue;
      nlohmann::json entry = {{"type", c->GetType().Name()}};
      nlohmann::json fields = Fields(*c);
      if (!fields.empty()) entry["fields"] = std::move(fields);
      components.push_back(std::move(entry));
    }
    if (!components.empty()) node["components"] = std::move(components);
    const Transform* t = o.transform();
    if (t->childCount() > 0) {
      nlohmann::json children = nlohmann::json::array();
      for (int32_t i = 0; i < t->childCount(); ++i) children.push_back(Node(*t->GetChild(i)->sceneObject()));
      node["children"] = std::move(children);
    }
    return node;
  }

  std::vector<const SceneObject*> roots_;
  bool scene_;
  std::vector<std::string>* warnings_;
  std::unordered_map<const VelmarObject*, Place> places_;
  std::map<std::string, std::string> ids_;  // JSON pointer → id
};

}  // namespace

nlohmann::json TemplateWriter::WriteTemplate(const SceneObject& root, std::vector<std::string>* warnings) {
  return Writer({&root}, /*scene=*/false, warnings).Document();
}

nlohmann::json TemplateWriter::WriteScene(std::span<const Ref<SceneObject>> roots, std::vector<std::string>* warnings) {
  std::vector<const SceneObject*> list;
  for (const Ref<SceneObject>& r : roots) list.push_back(r.Get());
  return Writer(std::move(list), /*scene=*/true, warnings).Document();
}

}  // namespace velmar
