// ElementsMapper: the named child objects and panels of a UI view, listed by
// the view's designer, so that scripts find them by name instead of by path.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/ScriptBehaviour.h"

namespace velmar {
class FieldTable;
}

namespace game {

/// One named element of a view. An object of its own so that the list crosses
/// into the scripts (as bound objects without members) like any host list.
class ObjectPair final : public velmar::VelmarObject {
  VELMAR_OBJECT(ObjectPair, velmar::VelmarObject)

 public:
  ObjectPair() = default;
  ObjectPair(std::string name, velmar::Ref<velmar::SceneObject> object)
      : Name(std::move(name)), SceneObject(std::move(object)) {}

  std::string Name;
  velmar::Ref<velmar::SceneObject> SceneObject;
};

class ElementsMapper : public velmar::ScriptBehaviour {
  VELMAR_OBJECT(ElementsMapper, velmar::ScriptBehaviour)

 public:
  /// "Panels" (scene object references) and "Elements" (a list of {"Name", "SceneObject"}). An inited
  /// mapper writes and copies the pairs of its name map instead, so that a copy keeps its elements.
  static void DeclareFields(velmar::FieldTable& t);

  std::vector<velmar::Ref<velmar::SceneObject>> Panels;
  /// Emptied by Init, which moves the pairs into `_elements`.
  std::vector<velmar::Ref<ObjectPair>> Elements;
  bool inited = false;
  std::unordered_map<std::string, velmar::Ref<velmar::SceneObject>> _elements;

  [[nodiscard]] int32_t panelCount() const noexcept { return static_cast<int32_t>(Panels.size()); }
  /// Panels[index], or null past the end. A negative index is a host failure (std::out_of_range).
  [[nodiscard]] velmar::SceneObject* GetPanel(int32_t index) const;
  /// The element named `name` (Init runs first if it has not), or null.
  [[nodiscard]] velmar::SceneObject* GetElement(const std::string& name);
  /// The element's first component of `type`, or null when there is no live element of that name.
  [[nodiscard]] velmar::Component* GetElement(const velmar::Type* type, const std::string& name);
  /// Builds the name map in list order (a later pair of the same name wins) and empties Elements.
  void Init();
};

}  // namespace game
