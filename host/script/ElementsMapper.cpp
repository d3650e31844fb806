#include "host/script/ElementsMapper.h"

#include <stdexcept>

#include "host/script/Failure.h"

namespace game {

velmar::SceneObject* ElementsMapper::GetPanel(int32_t index) const {
  if (index < 0) throw std::out_of_range("Index was out of range. Must be non-negative: " + std::to_string(index));
  return index < panelCount() ? Panels[static_cast<size_t>(index)].Get() : nullptr;
}

velmar::SceneObject* ElementsMapper::GetElement(const std::string& name) {
  if (!inited) Init();
  auto it = _elements.find(name);
  return it == _elements.end() ? nullptr : it->second.Get();
}

velmar::Component* ElementsMapper::GetElement(const velmar::Type* type, const std::string& name) {
  velmar::SceneObject* element = GetElement(name);
  if (velmar::VelmarObject::IsNull(element)) return nullptr;
  if (!type) throw NullReference("GetElement needs a component type");
  return element->GetComponent(*type);
}

void ElementsMapper::Init() {
  for (const velmar::Ref<ObjectPair>& pair : Elements) {
    if (pair.Get()) _elements[pair->Name] = pair->SceneObject;
  }
  Elements.clear();
  inited = true;
}

}  // namespace game
