// TemplateBuilder: makes scene objects from parsed template nodes. Everything
// is built outside any scene — objects, transforms and components first, then
// every field, references included — so that no behaviour wakes before the
// whole tree is ready, and a malformed template leaves nothing behind.
// Instantiate and scene loading place the finished trees.
#pragma once

#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/TemplateNode.h"
#include "engine/core/Ref.h"
#include "engine/scene/FieldContext.h"
#include "engine/scene/SceneObject.h"

namespace velmar {

class TemplateBuilder final : public FieldReadContext {
 public:
  /// `document` names the document in error texts ("template 'Box'"). In a
  /// scene, reference paths start with a root's name; in a template they
  /// start below its single root.
  TemplateBuilder(std::string document, bool scene);

  /// Builds one tree per root node; the trees belong to no scene. On failure
  /// returns false, failure() says what and where, and everything built so
  /// far is destroyed (no behaviour of it has run). Main thread.
  [[nodiscard]] bool Build(std::span<const TemplateNode> roots, std::vector<Ref<SceneObject>>& out);
  [[nodiscard]] const std::string& failure() const noexcept { return failure_; }

 private:
  struct Built {
    const TemplateNode* node;
    SceneObject* object;
    std::string path;  // names from the document's top, for error texts
    std::vector<Component*> components;
  };

  bool Create(const TemplateNode& node, SceneObject* parent, const std::string& path);
  bool ApplyFields(const Built& b);
  bool ReadFields(VelmarObject& target, const nlohmann::json& fields, const std::string& where);
  bool ResolveReference(const nlohmann::json& reference, const Type& type, Ref<VelmarObject>& out) override;
  VelmarObject* FindByPath(const std::string& path) const;
  bool Fail(const std::string& where, const std::string& what);

  std::string document_;
  bool scene_;
  std::span<const TemplateNode> roots_;
  std::vector<Ref<SceneObject>> made_;  // the roots built so far
  std::vector<Built> built_;            // every node, parents before their children
  std::unordered_map<std::string, VelmarObject*> ids_;
  std::unordered_map<const TemplateNode*, SceneObject*> byNode_;
  std::string where_;  // the field being read, for warnings about missing assets
  std::string failure_;
};

}  // namespace velmar
