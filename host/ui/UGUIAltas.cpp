#include "host/ui/UGUIAltas.h"

#include "engine/scene/FieldTable.h"

namespace game {

void UGUIAltas::DeclareFields(velmar::FieldTable& t) {
  t.Add("names", &UGUIAltas::names);
  t.Add("sprites", &UGUIAltas::sprites);
}

velmar::Sprite* UGUIAltas::Get(std::string_view name) {
  if (!altas) {
    altas.emplace();
    // A name without a sprite (lists of different lengths) maps to nothing.
    for (size_t i = 0; i < names.size() && i < sprites.size(); ++i) (*altas)[names[i]] = sprites[i];
  }
  const auto it = altas->find(name);
  return it == altas->end() ? nullptr : it->second.Get();
}

}  // namespace game
