/*
 * Indexes emoticon templates by the name of their scene object. The first GetMatchNames call runs
 * GenerateDic, which fills names, names16 and altasDic together; later changes to _altas show only
 * after GenerateDic runs again.
 */
#include "host/ui/UITextAltas.h"

#include "engine/scene/FieldTable.h"
#include "engine/scene/SceneObject.h"
#include "host/ui/UITextMarkup.h"

namespace game {

void UITextAltas::DeclareFields(velmar::FieldTable& t) { t.Add("_altas", &UITextAltas::_altas); }

void UITextAltas::GenerateDic() {
  altasDic.clear();
  std::vector<std::string> list(_altas.size());
  // A skipped entry keeps an empty name, so index k stands for the same entry in _altas, names and
  // names16.
  names16.assign(_altas.size(), {});
  for (size_t k = 0; k < _altas.size(); ++k) {
    const auto& entry = _altas[k];
    if (!entry.IsAlive() || !entry->sceneObject()) continue;  // a missing template has no name
    list[k] = entry->sceneObject()->GetName();
    names16[k] = UITextMarkup::ToUtf16(list[k]);
    altasDic[list[k]] = entry;  // a later entry of the same name wins
  }
  names = std::move(list);
}

const std::vector<std::string>& UITextAltas::GetMatchNames() {
  if (!names) GenerateDic();
  return *names;
}

// Reads only the map, so it finds nothing until GenerateDic has filled it.
velmar::SceneObject* UITextAltas::onMatch(const std::string& name) const {
  const auto it = altasDic.find(name);
  if (it == altasDic.end() || !it->second.IsAlive()) return nullptr;
  return it->second->sceneObject();
}

}  // namespace game
