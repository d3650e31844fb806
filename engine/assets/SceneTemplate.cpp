#include "engine/assets/SceneTemplate.h"

namespace velmar {

Ref<SceneTemplate> SceneTemplate::Parse(std::span<const uint8_t> json, std::string* error) {
  std::string why;
  std::optional<TemplateDocument> doc = ParseTemplateDocument(json, why);
  if (doc && !doc->isScene) {
    doc.reset();
    why = "a template document is not a scene (a scene lists its objects under \"roots\")";
  }
  if (!doc) {
    if (error) *error = std::move(why);
    return nullptr;
  }
  if (error) error->clear();
  return MakeRef<SceneTemplate>(std::move(doc->roots));
}

Ref<SceneTemplate> SceneTemplate::Parse(std::string_view json, std::string* error) {
  return Parse(std::span(reinterpret_cast<const uint8_t*>(json.data()), json.size()), error);
}

}  // namespace velmar
