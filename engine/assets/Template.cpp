#include "engine/assets/Template.h"

namespace velmar {

Ref<Template> Template::Parse(std::span<const uint8_t> json, std::string* error) {
  std::string why;
  std::optional<TemplateDocument> doc = ParseTemplateDocument(json, why);
  if (doc && doc->isScene) {
    doc.reset();
    why = "a scene document (\"roots\") is not a template";
  }
  if (!doc) {
    if (error) *error = std::move(why);
    return nullptr;
  }
  if (error) error->clear();
  return MakeRef<Template>(std::move(doc->roots.front()));
}

void Template::OnDestroyed() {
  root_ = TemplateNode{};
  Ref<VelmarObject> mold = std::move(mold_);
  if (mold && moldEnd_) moldEnd_(mold.Get());
}

Ref<Template> Template::Parse(std::string_view json, std::string* error) {
  return Parse(std::span(reinterpret_cast<const uint8_t*>(json.data()), json.size()), error);
}

}  // namespace velmar
