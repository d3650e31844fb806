/*
 * Lets scripts find scene objects and components by name through an ElementsMapper, and read or
 * replace its Panels and Elements.
 */
#include "host/script/ElementsMapper.h"
#include "host/wrap/WrapCore.h"
#include "host/wrap/Wraps.h"

namespace game::wrap {

namespace {

velmar::SceneObject* Element1(ElementsMapper& m, std::string name) { return m.GetElement(name); }
// The type comes before the name, so the argument count alone separates this form from the one
// returning a scene object.
velmar::Component* Element2(ElementsMapper& m, velmar::Type* type, std::string name) {
  return m.GetElement(type, name);
}

}  // namespace

void ElementsMapperWrap::Register(zyn_context* ctx) {
  ClassDef<ElementsMapper>("Game", "ElementsMapper", "VelmarEngine.ScriptBehaviour")
      .constructor<&New<ElementsMapper>>()
      .field<&ElementsMapper::Panels>("Panels")
      .field<&ElementsMapper::Elements>("Elements")
      .readonly<&ElementsMapper::panelCount>("panelCount")
      .method<&ElementsMapper::GetPanel>("GetPanel")
      .method<&Element1, &Element2>("GetElement")
      .Register(ctx);
}

}  // namespace game::wrap
