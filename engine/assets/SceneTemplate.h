// SceneTemplate: a scene shipped as data, the root objects of one scene in the
// template node format (TemplateNode.h). Its bundle kind and runtime type name
// is "Scene" (AssetBundle::kSceneKind); SceneManager.LoadScene builds it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/TemplateNode.h"
#include "engine/core/Type.h"
#include "engine/core/VelmarObject.h"

namespace velmar {

class AssetKindRegistry;

class SceneTemplate final : public VelmarObject {
 public:
  using Super = VelmarObject;
  /// Registered under "Scene", the kind name bundles use for scenes.
  static const Type& StaticType() {
    static const Type& type = Type::Register<SceneTemplate, VelmarObject>("Scene");
    return type;
  }
  const Type& GetType() const override { return StaticType(); }

  SceneTemplate() = default;
  explicit SceneTemplate(std::vector<TemplateNode> roots) : roots_(std::move(roots)) {}

  /// Parses a scene document ({"roots": [...]}). Null with `error` when the
  /// JSON is malformed, is a template document, or breaks the node format.
  [[nodiscard]] static Ref<SceneTemplate> Parse(std::span<const uint8_t> json, std::string* error = nullptr);
  [[nodiscard]] static Ref<SceneTemplate> Parse(std::string_view json, std::string* error = nullptr);

  /// The root nodes in scene order. Valid while it lives; emptied when destroyed.
  [[nodiscard]] const std::vector<TemplateNode>& roots() const noexcept { return roots_; }

 protected:
  void OnDestroyed() override { roots_.clear(); }

 private:
  friend class AssetKindRegistry;  // destroys it when its bundle is unloaded with its objects
  std::vector<TemplateNode> roots_;
};

}  // namespace velmar
