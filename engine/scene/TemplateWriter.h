// TemplateWriter: the JSON document of a live tree, in the format templates
// and scenes are read from (TemplateNode.h), so a written tree instantiates
// into an equal one. Used by tests and by the resource builder.
#pragma once

#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/SceneObject.h"

namespace velmar {

class TemplateWriter {
 public:
  /// The template document of `root` and everything below it. References
  /// into the tree are written by path where the path is unambiguous, else by
  /// an "id" given to the target; assets as their AssetReferences key. A
  /// reference to anything else cannot be written: it becomes null and a line
  /// in `warnings`.
  [[nodiscard]] static nlohmann::json WriteTemplate(const SceneObject& root,
                                                    std::vector<std::string>* warnings = nullptr);
  /// The scene document ({"roots": […]}) of `roots`, in that order.
  [[nodiscard]] static nlohmann::json WriteScene(std::span<const Ref<SceneObject>> roots,
                                                 std::vector<std::string>* warnings = nullptr);
};

}  // namespace velmar
